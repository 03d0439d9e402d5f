#include "content/Game.h"

#include <cstdlib>

#include "content/Behaviours.h"
#include "content/SceneLoader.h"

namespace bombard::content {

std::string AssetDir() {
  if (const char* dir = std::getenv("BOMBARD_ASSETS"); dir && *dir) return dir;
  return BOMBARD_ASSET_DIR;
}

bool BuildSceneFromFile(platform::Scene& scene, const std::string& asset_dir, const std::string& file,
                        std::string* error) {
  RegisterAllBehaviours();
  SceneLoader loader(asset_dir);
  return loader.Build(scene, file, error);
}

void RegisterScenes(platform::Engine& engine, const std::string& asset_dir) {
  RegisterAllBehaviours();
  engine.AddScene("SampleScene", [asset_dir](platform::Scene& scene, std::string* error) {
    return BuildSceneFromFile(scene, asset_dir, "SampleScene.json", error);
  });
  // The intro with its terms agreement and the animation preview are built later.
  for (const char* later : {"Intro", "Preview"}) {
    engine.AddScene(later, [name = std::string(later)](platform::Scene&, std::string* error) {
      if (error) *error = "scene \"" + name + "\" is not available yet";
      return false;
    });
  }
}

}  // namespace bombard::content
