// The headless game on the real scene: seconds of game time per second of wall time, in typical play
// and at the busiest, each beside the baseline of the same scene left idle in the same run.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <chrono>
#include <filesystem>

using namespace bombard;
using namespace bombard::platform;

namespace {

enum class Load { Idle, Typical, Busiest };

void RunGame(benchmark::State& state, Load load) {
  HeadlessGame g;
  if (!g.engine) {
    state.SkipWithError(("the game scene does not load: " + g.error).c_str());
    return;
  }
  const float dt = 1.0f / 60.0f;
  if (load == Load::Busiest) {
    // A fast launcher, strong bombs for frequent kills, a fever that lasts the whole run, and the
    // drone bought at its top level, firing every 0.5 s.
    g.store->SetFloat("Damage", 20);
    g.store->SetFloat("FeverTime", 1e6f);
    g.store->SetFloat("Coin", 100);
    g.store->SetFloat("Drone_Num", 9);
    if (!g.Call("Airplane", "Buy_Drone") || g.store->GetFloat("Drone_speed", 0) != 0.5f) {
      state.SkipWithError("the drone was not bought at its top level");
      return;
    }
  } else if (load == Load::Typical) {
    g.store->SetFloat("Damage", 5);
  }
  long frame = 0;
  double game_seconds = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (load == Load::Typical && frame % 30 == 0) g.Call("BombSpawn", "launch_bomb");
    if (load == Load::Busiest) {
      if (frame % 6 == 0) g.Call("BombSpawn", "launch_bomb");
      if (frame % 3 == 0) g.Call("CombatTextManage", "DamageText");  // keeps about 20 numbers on screen
      if (frame % 60 == 0) {
        // Keep the gauge full and the fever running.
        const BehaviourType* t = BehaviourRegistry::Get().Find("BombSpawn");
        if (t) {
          Behaviour* b = g.engine->scene()->Find(*t);
          if (const FieldInfo* f = b ? t->Field("image") : nullptr) {
            auto* img = *static_cast<GameObject**>(f->addr(*b));
            if (img && img->image) img->image->SetFill(1);
          }
        }
        g.Call("BombSpawn", "StartFever");
      }
    }
    g.engine->RunFrame(dt);
    game_seconds += dt;
    ++frame;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["x_realtime"] = game_seconds / wall;
  state.counters["objects"] = double(g.engine->scene()->Objects().size());
}

void BM_GameIdle_baseline(benchmark::State& state) { RunGame(state, Load::Idle); }
void BM_GameTypical(benchmark::State& state) { RunGame(state, Load::Typical); }
void BM_GameBusiest(benchmark::State& state) { RunGame(state, Load::Busiest); }
BENCHMARK(BM_GameIdle_baseline)->Iterations(6000);
BENCHMARK(BM_GameTypical)->Iterations(6000);
BENCHMARK(BM_GameBusiest)->Iterations(6000);

}  // namespace
