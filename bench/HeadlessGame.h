#pragma once
// The real game scene, headless, on a fresh store in a temporary folder, for the benchmarks.
#include <memory>
#include <string>

#include "TempStoreDir.h"
#include "content/Game.h"
#include "platform/engine/Engine.h"

namespace bombard {

struct HeadlessGame {
  TempStoreDir dir{"game"};
  std::unique_ptr<platform::SettingsStore> store;
  content::HeadlessServices services;
  std::unique_ptr<platform::Engine> engine;
  std::string error;

  HeadlessGame() {
    store = platform::SettingsStore::Open(dir.Path("progress.db"), &error);
    if (!store) return;
    engine = content::NewGame(services.On(store.get()), 1);
    if (!engine->LoadScene("SampleScene", &error)) engine.reset();
  }
  ~HeadlessGame() {
    engine.reset();
    store.reset();
  }
  // Calls `op` of the oldest behaviour of class `cls`, as its control would.
  bool Call(const std::string& cls, const std::string& op, const platform::Arg& arg = {}) {
    const platform::BehaviourType* t = platform::BehaviourRegistry::Get().Find(cls);
    if (!t || !engine->scene()) return false;
    platform::Behaviour* b = engine->scene()->Find(*t);
    const platform::OpInfo* info = t->Op(op);
    if (!b || !info) return false;
    info->call(*b, arg);
    return true;
  }
};

}  // namespace bombard
