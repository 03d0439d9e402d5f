// Reads of the game state and the engine's timed calls, each beside its baseline in the same run.
#include <benchmark/benchmark.h>

#include "TempStoreDir.h"

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "state/DataController.h"

using namespace bombard;
using namespace bombard::platform;

namespace {

// The engine is given raw pointers to the store, audio and app, so those three must outlive it.
// The folder is the first member and so the last destroyed, after the store inside it has gone.
struct Fixture {
  TempStoreDir dir{"state"};
  std::unique_ptr<SettingsStore> store;
  Audio audio;
  AppServices app;
  std::unique_ptr<Engine> engine;
  Fixture() {
    std::string err;
    store = SettingsStore::Open(dir.Path("b.db"), &err);
    engine = std::make_unique<Engine>(store.get(), &audio, &app);
    RegisterBehaviour<DataController>();
    engine->AddScene("B", [](Scene& s, std::string*) {
      s.NewObject("DataController", nullptr)->Add<DataController>();
      return true;
    });
    engine->LoadScene("B", &err);
    DataController::Instance().Gold(1234);
    // Gives Bomb the values 0 to 14 under the same numbers, the range that BM_BuiltKeyRead cycles
    // through.
    for (int i = 0; i < 15; ++i) DataController::Instance().Set(Family::Bomb, float(i), float(i));
  }
  ~Fixture() {
    // The engine goes first because it was built on the store's raw pointer.
    engine.reset();
    store.reset();
  }
};

Fixture& F() {
  // Built on the first call and shared by later benchmarks; they call this before their loops, so
  // the set-up is not timed.
  static Fixture f;
  return f;
}

// The baseline of a property read: an object holding a pointer to a table of values, and the value
// really loaded. Handed the element itself, or a copy of it, DoNotOptimize lets the compiler pass
// the element's address and never load it; a volatile read is exactly one load.
struct Holder {
  const std::vector<float>* table;
};

inline void PlainRead(Holder* p) {
  benchmark::DoNotOptimize(p);
  const float v = *static_cast<const volatile float*>(&(*p->table)[7]);
  benchmark::DoNotOptimize(v);
}

// A property read as the game makes it: the value is chosen by the slot's type, so it is loaded.
inline void PropertyRead(DataController* p) {
  benchmark::DoNotOptimize(p);
  const float v = p->Gold();
  benchmark::DoNotOptimize(v);
}

void BM_PlainArrayRead(benchmark::State& state) {
  std::vector<float> values(184, 1.0f);
  Holder h{&values};
  for (auto _ : state) PlainRead(&h);
}
BENCHMARK(BM_PlainArrayRead);

// Beside BM_PlainArrayRead, its baseline in the same run: the same loop and the same loads of a
// pointer held by an object, plus the slot's type check.
void BM_PropertyRead(benchmark::State& state) {
  (void)F();
  DataController* p = &DataController::Instance();
  for (auto _ : state) PropertyRead(p);
}
BENCHMARK(BM_PropertyRead);

void BM_PropertyReadThroughInstance(benchmark::State& state) {
  (void)F();
  for (auto _ : state) benchmark::DoNotOptimize(DataController::Instance().Monster_die());
}
BENCHMARK(BM_PropertyReadThroughInstance);

void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::string, float> map;
  for (int i = 0; i < 15; ++i) map["Bomb" + std::to_string(i)] = float(i);
  for (int i = 0; i < 184; ++i) map["Key" + std::to_string(i)] = 1;
  // Built once outside the loop, so the timing covers hashing and lookup but not making the
  // string.
  const std::string key = "Bomb7";
  for (auto _ : state) benchmark::DoNotOptimize(map.find(key)->second);
}
BENCHMARK(BM_UnorderedMapFind);

void BM_BuiltKeyRead(benchmark::State& state) {
  (void)F();
  DataController& dc = DataController::Instance();
  float n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dc.Get(Family::Bomb, n));
    // Wraps to 0 after 14, so each read asks for a number the fixture has set.
    n = n >= 14 ? 0 : n + 1;
  }
}
BENCHMARK(BM_BuiltKeyRead);

class Ticker : public Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Ticker)
  int ticks = 0;
  void Tick() { ++ticks; }
};
void Ticker::Describe(Describer<Ticker>& d) { d.op("Tick", &Ticker::Tick); }

// One frame's pass over the timed calls of a busy game scene: `range(0)` repeating calls.
void BM_SchedulerPass(benchmark::State& state) {
  CallScheduler calls;
  Ticker t;
  const int n = int(state.range(0));
  // Periods run from 0.05 to 0.14 s by i % 10; with 30 calls, three share each period.
  for (int i = 0; i < n; ++i) calls.Repeat(&t, "Tick", 0, 0.05 + 0.01 * (i % 10));
  double now = 0;
  for (auto _ : state) {
    // Time is simulated at 60 frames a second, so the shortest period, 0.05 s, spans three passes.
    now += 1.0 / 60.0;
    calls.RunDue(now);
  }
  state.counters["calls/frame"] = benchmark::Counter(double(t.ticks) / double(state.iterations()));
}
BENCHMARK(BM_SchedulerPass)->Arg(1)->Arg(10)->Arg(30);

}  // namespace
