// Cost of one 1/50 s physics step on the battle field with 1 to 800 bombs falling onto the ground
// and the monster, each beside an empty world's step timed in the same run (`baseline_ns`, and the
// ratio `x_baseline`); `ns_per_bomb` is what each bomb adds, flat when the cost grows linearly.
#include "platform/engine/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bombard::platform {
namespace {

constexpr float kDt = 1.0f / 50.0f;
constexpr uint64_t kGround = 1'000'000;
constexpr uint64_t kMonster = 1'000'001;

double Nanoseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::nano>(d).count();
}

// The empty world's step, best of a few rounds so a stray interruption does not inflate it.
double EmptyWorldStepNs() {
  PhysicsWorld world;
  std::vector<ContactPair> out;
  constexpr int kSteps = 5000;
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
      out.clear();
      world.Step(kDt, &out);
    }
    best = std::min(best, Nanoseconds(std::chrono::steady_clock::now() - start) / kSteps);
  }
  return best;
}

// Where bomb `i` of `n` starts (and restarts): spread across the ground and over heights, so bombs
// reach the monster and the ground on different steps, as a stream of drops does.
void BombStart(int i, int n, float* x, float* y) {
  *x = -3.0f + 6.0f * static_cast<float>(i) / static_cast<float>(std::max(1, n - 1));
  *y = 3.0f + static_cast<float>(i % 10);
}

void BM_EmptyWorldStep(benchmark::State& state) {
  PhysicsWorld world;
  std::vector<ContactPair> out;
  for (auto _ : state) {
    out.clear();
    world.Step(kDt, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EmptyWorldStep);

void BM_FieldStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double baseline = EmptyWorldStepNs();

  PhysicsWorld world;
  BodyDef ground;
  ground.kind = BodyKind::Static;
  ground.half_w = 5;
  ground.half_h = 0.5f;
  ground.trigger = false;
  ground.role = BodyRole::Target;
  world.Create(ground, kGround);
  BodyDef monster;
  monster.y = 1.6f;
  monster.half_h = 1;
  monster.gravity_scale = 0;
  monster.role = BodyRole::Target;
  world.Create(monster, kMonster);

  std::vector<BodyId> bombs;
  BodyDef bomb;
  bomb.shape = ShapeKind::Circle;
  bomb.radius = 0.25f;
  bomb.role = BodyRole::Projectile;
  for (int i = 0; i < n; ++i) {
    BombStart(i, n, &bomb.x, &bomb.y);
    bombs.push_back(world.Create(bomb, static_cast<uint64_t>(i)));
  }

  std::vector<ContactPair> out;
  int64_t contacts = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    out.clear();
    world.Step(kDt, &out);
    contacts += static_cast<int64_t>(out.size());
    // A bomb that reached the ground is dropped again, so `n` keep falling.
    for (const ContactPair& p : out) {
      if (p.a != kGround && p.b != kGround) continue;
      const uint64_t i = p.a == kGround ? p.b : p.a;
      if (i >= bombs.size()) continue;
      float x = 0, y = 0;
      BombStart(static_cast<int>(i), n, &x, &y);
      world.SetTransform(bombs[i], x, y, 0);
      world.SetVelocity(bombs[i], 0, 0);
    }
  }
  const double step_ns = Nanoseconds(std::chrono::steady_clock::now() - start) /
                         static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));

  state.counters["bodies"] = n;
  state.counters["contacts_per_step"] =
      benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
  state.counters["baseline_ns"] = baseline;
  state.counters["x_baseline"] = step_ns / baseline;
  state.counters["ns_per_bomb"] = (step_ns - baseline) / n;
}
BENCHMARK(BM_FieldStep)->Arg(1)->Arg(10)->Arg(30)->Arg(120)->Arg(240)->Arg(800);

}  // namespace
}  // namespace bombard::platform
