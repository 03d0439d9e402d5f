// The upgrade screen's seven upgrade operations on the real scene, each beside the baseline of the
// screen's redraw alone (every operation ends with it), in the same run.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include "state/DataController.h"

using namespace bombard;
using namespace bombard::platform;

namespace {

// The operation `op` of the game's upgrade screen, with the screen; null when the scene has none.
struct ScreenOp {
  Behaviour* screen = nullptr;
  const OpInfo* op = nullptr;
};
ScreenOp Find(HeadlessGame& g, const char* op) {
  const BehaviourType* t = BehaviourRegistry::Get().Find("Strengthen");
  if (!t || !g.engine || !g.engine->scene()) return {};
  return {g.engine->scene()->Find(*t), t->Op(op)};
}

// Every price, level and value back where a new game has them, with gold for thousands of steps.
void FreshLines(SettingsStore& store) {
  for (const char* key : {"Damage", "NextDamage", "DamageLevel", "DamagePrice", "Critical", "NextCritical",
                          "CriticalLevel", "CriticalPrice", "Criticalper", "NextCriticalper",
                          "CriticalperLevel", "CriticalperPrice", "Fever", "NextFever", "FeverLevel",
                          "FeverPrice", "FeverTime", "Drone_Attack", "Next_Drone_Attack", "Drone_Level",
                          "Drone_Price", "Drone_Critical", "Drone_NextCritical", "Drone_CriticalLevel",
                          "Drone_CriticalPrice", "Drone_Criticalper", "Drone_NextCriticalper",
                          "Drone_CriticalperLevel", "Drone_CriticalperPrice", "S_Damage", "S_Critical",
                          "S_Criticalper", "S_Fever", "S_Drone", "S_DC", "S_DCP"})
    store.Remove(key);
  store.SetFloat("Gold", 1e30f);
}

void Run(benchmark::State& state, const char* name) {
  HeadlessGame g;
  ScreenOp s = Find(g, name);
  if (!s.screen || !s.op) return state.SkipWithError(("no upgrade screen operation " + std::string(name) + ": " + g.error).c_str());
  long n = 0;
  for (auto _ : state) {
    // The prices grow by at least 1 % a step: start again long before the gold runs out.
    if (n++ % 512 == 0) FreshLines(*g.store);
    s.op->call(*s.screen, {});
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_UpgradeRedrawBaseline(benchmark::State& state) { Run(state, "Refresh"); }
BENCHMARK(BM_UpgradeRedrawBaseline);

void BM_UpgradeOperation(benchmark::State& state) {
  static const char* const kOps[] = {"DamageUp", "CriticalUp", "CriticalperUp", "FeverUp",
                                     "DroneUp", "Drone_CriticalUp", "Drone_CriticalperUp"};
  state.SetLabel(kOps[state.range(0)]);
  Run(state, kOps[state.range(0)]);
}
BENCHMARK(BM_UpgradeOperation)->DenseRange(0, 6);

}  // namespace
