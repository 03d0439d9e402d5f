// The start of the window as a player sees it, on two cores (the process is pinned to two while
// it is measured): from nothing to the intro's first frame on screen, beside a bare SDL window's
// first frame; and from the loading bar's end (the hundredth step) to the game scene's first frame.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <sched.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "BareWindow.h"
#include "TempStoreDir.h"
#include "frontend/GameWindow.h"

namespace bombard::frontend {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread, in milliseconds: what the game thread itself spent, which a
// machine busy with other work does not inflate the way it inflates the wall time.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Pins the process to its first two allowed cores while alive.
class TwoCores {
 public:
  TwoCores() {
    ok_ = sched_getaffinity(0, sizeof old_, &old_) == 0;
    if (!ok_) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < 2; ++c)
      if (CPU_ISSET(c, &old_)) CPU_SET(c, &two), ++taken;
    sched_setaffinity(0, sizeof two, &two);
  }
  ~TwoCores() {
    if (ok_) sched_setaffinity(0, sizeof old_, &old_);
  }

 private:
  cpu_set_t old_;
  bool ok_ = false;
};

std::unique_ptr<GameWindow> Open(const TempStoreDir& dir) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  FrontendConfig c;
  c.store_path = dir.Path("progress.db");
  c.offscreen = true;
  c.window_w = 720;
  c.window_h = 1280;
  c.echo_log = false;
  std::string error;
  auto game = GameWindow::Open(c, &error);
  if (game && !game->LoadScene("Intro", &error)) game.reset();
  if (!game) std::fprintf(stderr, "intro bench: %s\n", error.c_str());
  return game;
}

void BM_StartToIntroFirstFrame(benchmark::State& state) {
  TwoCores pin;
  double intro_ms = 0, cpu_ms = 0, bare_ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    TempStoreDir dir("intro");
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuMs();
    auto game = Open(dir);
    if (!game) return state.SkipWithError("the game did not start");
    game->Step(1.0f / 60);
    game->Render();
    intro_ms += Ms(Clock::now() - t0);
    cpu_ms += ThreadCpuMs() - c0;
    game.reset();

    bare_ms += BareWindowFirstFrameMs();
    ++n;
  }
  state.counters["intro_first_frame_ms"] = intro_ms / double(n);
  state.counters["game_thread_cpu_ms"] = cpu_ms / double(n);
  state.counters["bare_sdl_ms"] = bare_ms / double(n);
  state.counters["goal_ms"] = 80;
}
BENCHMARK(BM_StartToIntroFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// The last loading step asks for the game scene; the time until its first frame is drawn is what
// the player waits beyond the bar's 2 s. The bar runs at its own pace (a step each 20 ms), as the
// player sees it, so what the game builds meanwhile in the background has that time.
void BM_LoadingBarToGameFirstFrame(benchmark::State& state) {
  TwoCores pin;
  double ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    TempStoreDir dir("loading");
    auto game = Open(dir);
    if (!game) return state.SkipWithError("the game did not start");
    game->store().SetInt("agree", 1);
    game->Step(1.0f / 60);
    game->Render();
    for (platform::GameObject* o : game->engine().scene()->Objects())
      if (o->button && o->visible())
        for (const auto& b : o->button->on_tap)
          if (b.op && b.op->name == "PlayGameScene") b.op->call(*b.target, b.arg);
    double last_step = 0;
    bool changed = false;
    for (int i = 0; i < 400 && !changed; ++i) {
      const auto t0 = Clock::now();
      game->Step(0.02f);
      changed = game->engine().scene()->name() == "SampleScene";
      if (changed) {
        game->Render();
        last_step = Ms(Clock::now() - t0);
      } else {
        game->Render();
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(20));  // the bar at its own pace
      }
    }
    if (!changed) return state.SkipWithError("the loading bar never ended");
    ms += last_step;
    ++n;
  }
  state.counters["bar_end_to_game_frame_ms"] = ms / double(n);
  state.counters["goal_ms"] = 40;
}
BENCHMARK(BM_LoadingBarToGameFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bombard::frontend
