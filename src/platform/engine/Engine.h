#pragma once
// The engine: owns the services and the scene being played, and runs the frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/services/AppServices.h"
#include "platform/services/Audio.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/store/SettingsStore.h"

namespace bombard::platform {

class VideoAdService;
class PurchaseService;

class Engine {
 public:
  // Builds scene `name` into an empty scene; false with `error` set when its content is bad.
  using SceneBuilder = std::function<bool(Scene& scene, std::string* error)>;

  Engine(SettingsStore* store, Audio* audio, AppServices* app, uint32_t seed = 1);
  ~Engine();

  void AddScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  // Replaces the current scene with a freshly built `name` and runs its creation steps. Commits
  // the store first. False with `error` when the scene is unknown or its content is bad.
  bool LoadScene(const std::string& name, std::string* error);

  // Starts building scene `name` on a thread of its own (nothing of it runs yet), so that a later
  // LoadScene(name) only has to run its creation steps. Building reads content files and nothing
  // of the game; a scene built ahead that is never loaded is dropped.
  void Prepare(const std::string& name);

  // Runs one frame: the scene's phases, then the store commit, then a scene change asked for.
  void RunFrame(float dt);

  Scene* scene() const { return scene_.get(); }
  SettingsStore& store() const { return *store_; }
  Random& random() { return random_; }
  Audio& audio() const { return *audio_; }
  AppServices& app() const { return *app_; }
  // The rewarded-video service handed to every scene loaded from now on (null: none).
  void SetAdService(VideoAdService* ads) { ads_ = ads; }
  VideoAdService* ads() const { return ads_; }
  // The purchase service handed to every scene loaded from now on (null: none).
  void SetPurchaseService(PurchaseService* purchases) { purchases_ = purchases; }
  PurchaseService* purchases() const { return purchases_; }
  Input& input() { return input_; }
  // The last scene-loading problem met during a frame.
  const std::string& LoadError() const { return load_error_; }
  // The one taker of the store's reports, after each frame's commit. on_save_failure is called once
  // each time saving starts to fail (disk full, read-only, locked; the values stay pending and are
  // retried; SettingsStore::SaveFailing says while it lasts); on_store_notice with each notice.
  std::function<void()> on_save_failure;
  std::function<void(const StoreNotice&)> on_store_notice;
  // Called on the thread that builds a scene ahead (Prepare), once it is built and before anything
  // else sees it: what its first frame will need can be made there, off the game's thread. Set it
  // before the first Prepare.
  std::function<void(const Scene&)> on_prepared;
  // Takes the store's reports now (RunFrame does it after every frame).
  void TakeStoreReports();

 private:
  SettingsStore* store_;
  Audio* audio_;
  AppServices* app_;
  VideoAdService* ads_ = nullptr;
  PurchaseService* purchases_ = nullptr;
  Random random_;
  Input input_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  std::string load_error_;
  // A scene built ahead by Prepare.
  std::string prepared_name_;
  std::thread preparing_;
  std::unique_ptr<Scene> prepared_;
  bool prepared_ok_ = false;
  std::string prepared_error_;
};

}  // namespace bombard::platform
