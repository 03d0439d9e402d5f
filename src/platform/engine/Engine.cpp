#include "platform/engine/Engine.h"

#include <sys/resource.h>
#include <unistd.h>

namespace bombard::platform {

Engine::Engine(SettingsStore* store, Audio* audio, AppServices* app, uint32_t seed)
    : store_(store), audio_(audio), app_(app), random_(seed) {}

Engine::~Engine() {
  if (preparing_.joinable()) preparing_.join();
  prepared_.reset();
  scene_.reset();
  if (store_) store_->Flush();
}

void Engine::Prepare(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end() || preparing_.joinable()) return;
  prepared_name_ = name;
  Services services{store_, &random_, audio_, app_, &input_, ads_, purchases_};
  prepared_ = std::make_unique<Scene>(name, services);
  preparing_ = std::thread([this, builder = it->second] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);  // the running scene goes first
    prepared_ok_ = builder(*prepared_, &prepared_error_);
    if (prepared_ok_ && on_prepared) on_prepared(*prepared_);
  });
}

void Engine::AddScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::LoadScene(const std::string& name, std::string* error) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    if (error) *error = "unknown scene \"" + name + "\"";
    return false;
  }
  if (store_) store_->Flush();
  std::unique_ptr<Scene> next;
  std::string why;
  bool failed = false;
  if (preparing_.joinable()) {  // a scene built ahead: used when it is this one, dropped otherwise
    preparing_.join();
    if (prepared_name_ == name) {
      if (prepared_ok_) next = std::move(prepared_);
      else failed = true, why = prepared_error_;
    }
    prepared_.reset();
    prepared_name_.clear();
  }
  const bool built = next != nullptr;
  if (!next) next = std::make_unique<Scene>(name, Services{store_, &random_, audio_, app_, &input_, ads_, purchases_});
  // The old scene goes first, so that nothing of it is found while the new one is built.
  scene_.reset();
  Scene::SetCurrent(next.get());
  if (failed || (!built && !it->second(*next, &why))) {
    Scene::SetCurrent(nullptr);
    if (error) *error = why;
    return false;
  }
  scene_ = std::move(next);
  app_->SetResolution(0, 0, false);  // each scene asks for its own screen
  // The sound sources belong to the scene: a new scene starts with both playing.
  if (audio_) audio_->SetMuted(Channel::Effects, false), audio_->SetMuted(Channel::Music, false);
  scene_->Awake();
  if (store_) store_->Commit();
  return true;
}

void Engine::TakeStoreReports() {
  if (!store_) return;
  // The store itself writes the causes to stderr; the game's log is kept for the ad events.
  if (store_->TakeSaveFailureReport() && on_save_failure) on_save_failure();
  for (const StoreNotice& n : store_->TakeNotices())
    if (on_store_notice) on_store_notice(n);
}

void Engine::RunFrame(float dt) {
  if (!scene_) return;
  scene_->RunFrame(dt);
  // 6. Store commit: one transaction for every value written in the frame.
  if (store_) {
    store_->Commit();
    TakeStoreReports();
  }
  if (!app_->PendingScene().empty()) {
    const std::string next = app_->PendingScene();
    app_->ClearPendingScene();
    if (!LoadScene(next, &load_error_)) app_->Log("cannot load scene " + next + ": " + load_error_);
  }
}

}  // namespace bombard::platform
