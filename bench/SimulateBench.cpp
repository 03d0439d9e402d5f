// The balance simulator: seconds of play per second of wall time (`x_realtime`) and per second of
// one core's time (`x_per_core`) for each bot, beside the same game run for the same time with
// nobody playing, in the same run.
#include <benchmark/benchmark.h>

#include "PlayClock.h"
#include "TempStoreDir.h"
#include "simulate/Simulation.h"

using namespace bombard::simulate;

namespace {

void RunProfile(benchmark::State& state, const char* profile, bool bot) {
  double game_seconds = 0, wall = 0, cpu = 0, game_thread = 0;
  for (auto _ : state) {
    TempStoreDir dir("simulate");
    SimOptions o;
    o.profile = profile;
    o.hours = 0.5;
    o.store_path = dir.Path("progress.db");
    SimResult r;
    std::string error;
    const bombard::PlayClock clock;
    bool ok = true;
    if (bot) {
      ok = RunSimulation(o, &r, &error);
    } else {
      GameDriver g(o.store_path, 1);
      ok = g.Open(&error);
      for (double t = 0; ok && t < o.hours * 3600; t += o.frame_time) g.Frame(o.frame_time);
    }
    wall += clock.WallSeconds();
    cpu += clock.CpuSeconds();
    game_thread += clock.ThreadCpuSeconds();
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
    game_seconds += o.hours * 3600;
  }
  state.counters["x_realtime"] = game_seconds / wall;
  state.counters["x_per_core"] = game_seconds / cpu;
  state.counters["x_game_thread"] = game_seconds / game_thread;
}

void BM_SimulateNobody_baseline(benchmark::State& s) { RunProfile(s, "active", false); }
void BM_SimulateActive(benchmark::State& s) { RunProfile(s, "active", true); }
void BM_SimulateTapper(benchmark::State& s) { RunProfile(s, "tapper", true); }
void BM_SimulateIdle(benchmark::State& s) { RunProfile(s, "idle", true); }
BENCHMARK(BM_SimulateNobody_baseline)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateActive)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateTapper)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulateIdle)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
