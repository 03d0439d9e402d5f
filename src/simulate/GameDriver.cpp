/*
 * Runs the game engine without a screen over a settings store, and lets a caller advance it by
 * frames, fire behaviours' operations by name, queue control events and read stored values. Open
 * has to succeed first; until then frames do nothing and calls return false, null or zero. Queued
 * control events need a following Frame to act. Close drops the engine but keeps the store, so
 * play can go on with a later Open.
 */
#include "simulate/GameDriver.h"

#include <utility>

#include "combat/HoldFire.h"
#include "content/Game.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenLayout.h"
#include "state/DataController.h"

namespace bombard::simulate {

using platform::BehaviourRegistry;

GameDriver::GameDriver(std::string store_path, uint32_t seed) : store_path_(std::move(store_path)), seed_(seed) {}

GameDriver::~GameDriver() { Close(); }

bool GameDriver::Open(std::string* error) {
  // The store outlives Close, so a later Open goes on with the same one and only builds a new
  // engine.
  if (!store_) {
    store_ = platform::SettingsStore::Open(store_path_, error);
    if (!store_) return false;
    // The bot plays thousands of times faster than a player: a transaction per second of play
    // (every frame's values, the latest of each) rather than per frame. What the file holds when the
    // game closes is the same.
    store_->SetFramesPerCommit(kFramesPerCommit);
  }
  engine_ = content::NewGame(headless_.On(store_.get()), seed_);
  // A failed load drops the engine again, so IsOpen is false and the seed is not used up.
  if (!engine_->LoadScene("SampleScene", error)) {
    engine_.reset();
    return false;
  }
  // Each session of a player draws other numbers; keep runs reproducible from the one seed.
  ++seed_;
  return true;
}

void GameDriver::Close() {
  // These references belong to the scene that is about to go. keys_ stays filled, because it is
  // tied to the store.
  found_.clear();
  if (!engine_) return;
  // Destroyed before the flush, so that anything written during teardown is flushed too.
  engine_.reset();
  if (store_) store_->Flush();
}

void GameDriver::Frame(float dt) {
  if (engine_) engine_->RunFrame(dt);
}

platform::Behaviour* GameDriver::Find(std::string_view cls) const {
  if (!engine_ || !engine_->scene()) return nullptr;
  platform::Scene& scene = *engine_->scene();
  // The oldest live one stays the oldest while it lives: later ones come after it.
  auto it = found_.find(cls);
  // A first request makes an empty entry. An entry that is empty, dead or on a removed object
  // leads to a new search, so an object that appears later is still found.
  if (it == found_.end()) it = found_.emplace(std::string(cls), nullptr).first;
  else if (platform::Behaviour* b = it->second.Get(scene); b && !b->object().removed()) return b;
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(std::string(cls));
  platform::Behaviour* b = t ? scene.Find(*t) : nullptr;
  it->second = b;
  return b;
}

bool GameDriver::Has(const std::string& cls, const std::string& op) const {
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  return t && t->Op(op) && Find(cls);
}

// True means that the operation ran, not that it achieved anything in the game.
bool GameDriver::Call(const std::string& cls, const std::string& op, const platform::Arg& arg) {
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  if (!t) return false;
  const platform::OpInfo* info = t->Op(op);
  platform::Behaviour* b = Find(cls);
  if (!info || !b) return false;
  info->call(*b, arg);
  return true;
}

platform::GameObject* GameDriver::AttackControlAtHand() const {
  if (!engine_ || !engine_->scene()) return nullptr;
  return platform::ScreenLayout::ReachableControl(*engine_->scene(), "launch_bomb");
}

void GameDriver::Control(uint64_t id, platform::ControlEventKind kind) {
  if (engine_) engine_->input().QueueControl(id, kind);
}

void GameDriver::TapControl(uint64_t id) {
  for (auto kind : {platform::ControlEventKind::Press, platform::ControlEventKind::Release, platform::ControlEventKind::Tap})
    Control(id, kind);
}

bool GameDriver::HoldsFire(uint64_t id) const {
  const platform::GameObject* o = engine_ && engine_->scene() ? engine_->scene()->ById(id) : nullptr;
  const HoldFire* h = o ? o->Get<HoldFire>() : nullptr;
  return h && h->held;
}

int GameDriver::CallAll(const std::string& cls, const std::string& op, const platform::Arg& arg) {
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  const platform::OpInfo* info = t ? t->Op(op) : nullptr;
  if (!info || !engine_ || !engine_->scene()) return 0;
  int n = 0;
  for (platform::Behaviour* b : engine_->scene()->FindAll(*t)) {
    info->call(*b, arg);
    ++n;
  }
  return n;
}

// Takes three frames, 0.1 s of game time; a false return with the game open has already run one.
bool GameDriver::WatchVideo() {
  if (!engine_) return false;
  Frame(1.0f / 30);  // opening and started arrive
  if (!headless_.ads.Video().Showing()) return false;
  headless_.ads.Earn();
  Frame(1.0f / 30);
  headless_.ads.Close();
  Frame(1.0f / 30);
  return true;
}

double GameDriver::Read(std::string_view key) const {
  if (!store_) return 0.0;
  auto it = keys_.find(key);
  if (it == keys_.end()) it = keys_.emplace(std::string(key), std::pair{DataController::FindKey(key), store_->Key(key)}).first;
  return DataController::ReadAsGame(*store_, it->second.first, it->second.second);
}

}  // namespace bombard::simulate
