/*
 * Connects the content loader to the engine. NewGame builds an engine on the given services and
 * registers the scenes as callbacks; each callback later runs BuildSceneFromFile, which reads the
 * scene's file at that point.
 */
#include "content/Game.h"

#include <cstdlib>

#include "content/Behaviours.h"
#include "combat/Notification.h"
#include "content/SceneLoader.h"

namespace bombard::content {

std::string AssetDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("BOMBARD_ASSETS"); dir && *dir) return dir;
  return BOMBARD_ASSET_DIR;
}

bool ConfigurePurchases(platform::PurchaseService& service, const platform::OperatorSettings& settings,
                        const std::string& asset_dir, std::string* error) {
  const std::string& table = settings.Text("products");
  const std::string path = !table.empty() && table[0] == '/' ? table : asset_dir + "/" + table;
  // The products are loaded before test mode is touched, so a failed load returns with the mode as
  // it was.
  if (!service.LoadProducts(path, error)) {
    *error = "setting \"products\": " + *error;
    return false;
  }
  service.set_test_mode(settings.Flag("store_test"));
  return true;
}

bool BuildSceneFromFile(platform::Scene& scene, const std::string& asset_dir, const std::string& file,
                        std::string* error, ContentCache* cache) {
  // Callers can come here without RegisterScenes, so the behaviours are registered on each build,
  // and registering must stay repeatable.
  RegisterAllBehaviours();
  SceneLoader loader(asset_dir, cache);
  return loader.Build(scene, file, error);
}

void RegisterScenes(platform::Engine& engine, const std::string& asset_dir) {
  RegisterAllBehaviours();
  // The folder is captured by value because the callback outlives this call. No cache is passed,
  // so each load parses its files anew.
  engine.AddScene("SampleScene", [asset_dir](platform::Scene& scene, std::string* error) {
    return BuildSceneFromFile(scene, asset_dir, "SampleScene.json", error);
  });
  engine.AddScene("Intro", [asset_dir](platform::Scene& scene, std::string* error) {
    return BuildSceneFromFile(scene, asset_dir, "Intro.json", error);
  });
  engine.AddScene("Preview", [asset_dir](platform::Scene& scene, std::string* error) {
    return BuildSceneFromFile(scene, asset_dir, "Preview.json", error);
  });
}

std::unique_ptr<platform::Engine> NewGame(const GameServices& services, uint32_t seed) {
  auto engine = std::make_unique<platform::Engine>(services.store, services.audio, services.app, seed);
  engine->SetAdService(services.ads);
  engine->SetPurchaseService(services.purchases);
  // The folder is looked up once here; changing the environment later does not move this engine's
  // scenes.
  RegisterScenes(*engine, AssetDir());
  return engine;
}

MessagePopup Popup() { return {&platform::TypeOf<Notification>(), Notification::kLabelField}; }

}  // namespace bombard::content
