// The draws on the real game scene: one eleven-draw (the whole operation: charge, eleven table
// lookups, counts, texts, pictures, timed calls) and one relic draw with 23 relics full (repeated
// until it lands on the one left), each beside the bare table lookups they are built on.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "draws/DrawTable.h"
#include "draws/Gotcha.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard {
namespace {

// The draw screen of a headless game with plenty to spend.
struct DrawGame {
  HeadlessGame g;
  Gotcha* gotcha = nullptr;
  DrawGame() {
    if (!g.engine) return;
    g.store->SetFloat("First_check", 1);
    g.store->SetFloat("Cash", 1e30f);
    g.store->SetFloat("Coin", 1e30f);
    gotcha = g.engine->scene()->Find<Gotcha>();
  }
  // Drops the timed calls that piled up (they would run as the frames pass).
  void ClearCalls() {
    platform::CallScheduler& calls = g.engine->scene()->calls();
    calls.CancelAll(gotcha);
    calls.RunDue(calls.Now() + 10);
  }
};

void BM_ElevenDraw(benchmark::State& state) {
  DrawGame d;
  if (!d.gotcha) return state.SkipWithError(("no draw screen: " + d.g.error).c_str());
  int64_t n = 0;
  for (auto _ : state) {
    d.gotcha->Bomb_10_Choice();
    if (++n % 256 == 0) {
      state.PauseTiming();
      d.ClearCalls();
      state.ResumeTiming();
    }
  }
  state.counters["goal_us"] = 50;
}
BENCHMARK(BM_ElevenDraw)->Unit(benchmark::kMicrosecond);

// The eleven lookups of an eleven-draw alone: a random whole number and its row, eleven times.
void BM_ElevenTableLookups_baseline(benchmark::State& state) {
  DrawGame d;
  if (!d.gotcha || !d.gotcha->probabilityTable) return state.SkipWithError("no bomb table");
  const DrawTable& table = *d.gotcha->probabilityTable;
  platform::Random& random = d.g.engine->random();
  for (auto _ : state)
    for (int i = 0; i < Gotcha::kSlots; ++i) benchmark::DoNotOptimize(table.Pick(random.RangeInt(0, table.Upper())));
}
BENCHMARK(BM_ElevenTableLookups_baseline)->Unit(benchmark::kMicrosecond);

// Every relic at 20 but the one named: each draw repeats until it lands there (relic 13 is one of
// the rarest, 1.1 %, about 90 attempts; relic 0 the likeliest, 11 %, about 9), then the count is
// put back for the next draw.
void BM_RelicDraw23Full(benchmark::State& state) {
  DrawGame d;
  if (!d.gotcha) return state.SkipWithError(("no draw screen: " + d.g.error).c_str());
  const int32_t left = int32_t(state.range(0));
  auto& dc = DataController::Instance();
  for (int i = 0; i < Gotcha::kRelics; ++i) dc.Set(Family::Relic, float(i), i == left ? 0 : 20);
  for (auto _ : state) {
    d.gotcha->Relic_1_Choice();
    dc.Set(Family::Relic, float(left), 0);
  }
  state.counters["goal_us"] = 20;
}
BENCHMARK(BM_RelicDraw23Full)->ArgName("left")->Arg(13)->Arg(0)->Unit(benchmark::kMicrosecond);

// One relic table lookup, the unit the repeated relic draw is made of.
void BM_RelicTableLookup_baseline(benchmark::State& state) {
  DrawGame d;
  if (!d.gotcha || !d.gotcha->RelicTable) return state.SkipWithError("no relic table");
  const DrawTable& table = *d.gotcha->RelicTable;
  platform::Random& random = d.g.engine->random();
  for (auto _ : state) benchmark::DoNotOptimize(table.Pick(random.RangeInt(0, table.Upper())));
}
BENCHMARK(BM_RelicTableLookup_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bombard
