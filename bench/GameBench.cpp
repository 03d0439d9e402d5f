// The headless game on the real scene: seconds of game time per second of wall time (`x_realtime`)
// and per second of one core's time (`x_per_core`), in typical play, at the busiest, and with bombs
// launched at fixed rates, each beside the same scene left idle in the same run.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "PlayClock.h"

#include <string>

using namespace bombard;
using namespace bombard::platform;

namespace {

enum class Load { Idle, Typical, Busiest };

// A field of the oldest behaviour of class `cls`, typed by the caller; null when it is not there.
template <class T>
T* FieldOf(HeadlessGame& g, const char* cls, const char* field) {
  const BehaviourType* t = BehaviourRegistry::Get().Find(cls);
  Behaviour* b = t ? g.engine->scene()->Find(*t) : nullptr;
  const FieldInfo* f = b ? t->Field(field) : nullptr;
  return f ? static_cast<T*>(f->addr(*b)) : nullptr;
}

struct Speed {
  double x_realtime = 0, x_per_core = 0;
  double bodies = 0, objects = 0;  // means over the frames
};

void Report(benchmark::State& state, const Speed& s, const Speed& baseline) {
  state.counters["x_realtime"] = s.x_realtime;
  state.counters["x_per_core"] = s.x_per_core;
  state.counters["baseline_x_per_core"] = baseline.x_per_core;
  state.counters["bodies"] = s.bodies;
  state.counters["objects"] = s.objects;
}

// `frames` frames of 1/60 s, with `before` called ahead of each.
template <class Before>
Speed Play(HeadlessGame& g, int frames, Before before) {
  const float dt = 1.0f / 60.0f;
  double bodies = 0, objects = 0;
  const PlayClock clock;
  for (int frame = 0; frame < frames; ++frame) {
    before(frame);
    g.engine->RunFrame(dt);
    bodies += g.engine->scene()->physics().BodyCount();
    objects += double(g.engine->scene()->Objects().size());
  }
  const double game = frames * double(dt);
  return Speed{game / clock.WallSeconds(), game / clock.CpuSeconds(), bodies / frames, objects / frames};
}

constexpr int kFrames = 6000;  // 100 s of game time

// The idle scene, as each figure's baseline.
Speed IdleRun() {
  HeadlessGame g;
  if (!g.engine) return {};
  return Play(g, kFrames, [](int) {});
}

bool RunGame(benchmark::State& state, Load load, Speed* out) {
  HeadlessGame g;
  if (!g.engine) {
    state.SkipWithError(("the game scene does not load: " + g.error).c_str());
    return false;
  }
  if (load == Load::Busiest) {
    // A fast launcher, strong bombs for frequent kills, a fever that lasts the whole run, and the
    // drone bought at its top level, firing every 0.5 s.
    g.store->SetFloat("Damage", 20);
    g.store->SetFloat("FeverTime", 1e6f);
    g.store->SetFloat("Coin", 100);
    g.store->SetFloat("Drone_Num", 9);
    if (!g.Call("Airplane", "Buy_Drone") || g.store->GetFloat("Drone_speed", 0) != 0.5f) {
      state.SkipWithError("the drone was not bought at its top level");
      return false;
    }
  } else if (load == Load::Typical) {
    g.store->SetFloat("Damage", 5);
  }
  GameObject** gauge = FieldOf<GameObject*>(g, "BombSpawn", "image");
  *out = Play(g, kFrames, [&](int frame) {
    if (load == Load::Typical && frame % 30 == 0) g.Call("BombSpawn", "launch_bomb");
    if (load != Load::Busiest) return;
    if (frame % 6 == 0) g.Call("BombSpawn", "launch_bomb");
    if (frame % 3 == 0) g.Call("CombatTextManage", "DamageText");  // keeps about 20 numbers on screen
    if (frame % 60 == 0) {
      // Keep the gauge full and the fever running.
      if (gauge && *gauge && (*gauge)->image) (*gauge)->image->SetFill(1);
      g.Call("BombSpawn", "StartFever");
    }
  });
  return true;
}

void BM_Game(benchmark::State& state, Load load) {
  Speed s, idle;
  for (auto _ : state) {
    idle = IdleRun();
    if (!RunGame(state, load, &s)) return;
  }
  Report(state, s, idle);
}
void BM_GameIdle_baseline(benchmark::State& state) { BM_Game(state, Load::Idle); }
void BM_GameTypical(benchmark::State& state) { BM_Game(state, Load::Typical); }
void BM_GameBusiest(benchmark::State& state) { BM_Game(state, Load::Busiest); }
BENCHMARK(BM_GameIdle_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameTypical)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameBusiest)->Iterations(1)->Unit(benchmark::kMillisecond);

// Bombs launched at `rate` a second of game time on a monster that never dies, the launcher's armed
// flag set by hand so one frame can drop several.
bool LaunchRun(int rate, Speed* out, std::string* error) {
  HeadlessGame g;
  if (!g.engine) return *error = "the game scene does not load: " + g.error, false;
  bool* armed = FieldOf<bool>(g, "BombSpawn", "AtkSpeed");
  if (!armed) return *error = "the launcher has no armed flag", false;
  g.store->SetFloat("Damage", 0);
  double due = 0;
  *out = Play(g, kFrames, [&](int) {
    for (due += rate / 60.0; due >= 1; due -= 1) {
      *armed = true;
      g.Call("BombSpawn", "launch_bomb");
    }
  });
  return true;
}

// `range(0)` bombs a second. Beside the speeds: what each body in the physics world and each object
// the launches add to the scene costs per frame above the idle game, in core nanoseconds; flat
// figures down the table mean the cost grows linearly with what is in flight.
void BM_GameLaunches(benchmark::State& state) {
  const int rate = int(state.range(0));
  std::string error;
  Speed s, idle;
  for (auto _ : state) {
    if (!LaunchRun(0, &idle, &error) || !LaunchRun(rate, &s, &error)) return state.SkipWithError(error.c_str());
  }
  Report(state, s, idle);
  const double extra_ns = (1e9 / s.x_per_core - 1e9 / idle.x_per_core) / 60;
  state.counters["ns_per_body"] = s.bodies > idle.bodies ? extra_ns / (s.bodies - idle.bodies) : 0;
  state.counters["ns_per_object"] = s.objects > idle.objects ? extra_ns / (s.objects - idle.objects) : 0;
}
BENCHMARK(BM_GameLaunches)->Arg(0)->Arg(10)->Arg(30)->Arg(120)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
