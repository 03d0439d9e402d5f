#include "simulate/GameDriver.h"

#include <utility>

#include "content/Game.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard::simulate {

using platform::BehaviourRegistry;

GameDriver::GameDriver(std::string store_path, uint32_t seed) : store_path_(std::move(store_path)), seed_(seed) {}

GameDriver::~GameDriver() { Close(); }

bool GameDriver::Open(std::string* error) {
  if (!store_) {
    store_ = platform::SettingsStore::Open(store_path_, error);
    if (!store_) return false;
  }
  engine_ = content::NewGame(headless_.On(store_.get()), seed_);
  if (!engine_->LoadScene("SampleScene", error)) {
    engine_.reset();
    return false;
  }
  // Each session of a player draws other numbers; keep runs reproducible from the one seed.
  ++seed_;
  return true;
}

void GameDriver::Close() {
  lasting_.clear();
  if (!engine_) return;
  engine_.reset();
  if (store_) store_->Flush();
}

void GameDriver::Frame(float dt) {
  if (engine_) engine_->RunFrame(dt);
}

platform::Behaviour* GameDriver::Find(const std::string& cls) const {
  if (!engine_ || !engine_->scene()) return nullptr;
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  return t ? engine_->scene()->Find(*t) : nullptr;
}

bool GameDriver::Has(const std::string& cls, const std::string& op) const {
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  return t && t->Op(op) && Find(cls);
}

bool GameDriver::Call(const std::string& cls, const std::string& op, const platform::Arg& arg) {
  const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  if (!t) return false;
  const platform::OpInfo* info = t->Op(op);
  platform::Behaviour* b = Find(cls);
  if (!info || !b) return false;
  info->call(*b, arg);
  return true;
}

bool GameDriver::CallLasting(const std::string& cls, const std::string& op) {
  const std::string key = cls + "." + op;
  auto it = lasting_.find(key);
  if (it == lasting_.end()) {
    const platform::BehaviourType* t = BehaviourRegistry::Get().Find(cls);
    it = lasting_.emplace(key, std::make_pair(Find(cls), t ? t->Op(op) : nullptr)).first;
  }
  auto [b, info] = it->second;
  if (!b || !info || b->object().removed()) return false;
  info->call(*b, {});
  return true;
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

double GameDriver::Read(const std::string& key) const {
  return store_ ? DataController::ReadAsGame(*store_, key) : 0.0;
}

}  // namespace bombard::simulate
