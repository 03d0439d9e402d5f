// The desktop front end on the software renderer, offscreen: the time to draw one frame of the
// battle (bombs, effects and numbers on screen) beside a bare clear-and-present of the same window,
// the time from start to the first frame (art painting reported on its own) beside a bare SDL
// window's first frame, and the peak memory of a game process beside a bare SDL process.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BareWindow.h"
#include "frontend/GameWindow.h"
#include "frontend/ScreenLayout.h"
#include "shell/UIManager.h"

extern char** environ;

namespace bombard::frontend {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Offscreen() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

fs::path FreshDir(const std::string& what) {
  static int n = 0;
  fs::path d = fs::temp_directory_path() / ("bombard-bench-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::unique_ptr<GameWindow> OpenGame(const fs::path& dir, int w, int h) {
  Offscreen();
  FrontendConfig c;
  c.store_path = (dir / "progress.db").string();
  c.offscreen = true;
  c.window_w = w;
  c.window_h = h;
  c.echo_log = false;
  std::string error;
  auto game = GameWindow::Open(c, &error);
  if (!game || !game->LoadScene("SampleScene", &error)) {
    std::fprintf(stderr, "front end bench: %s\n", error.c_str());
    return nullptr;
  }
  return game;
}

// The visible control whose tap calls `op` (with `arg`, when not -1).
platform::GameObject* TapTarget(GameWindow& g, const char* op, int32_t arg = -1) {
  for (platform::GameObject* o : g.engine().scene()->Objects())
    if (o->button && o->visible())
      for (const auto& b : o->button->on_tap)
        if (b.op && b.op->name == op && (arg < 0 || (std::get_if<int32_t>(&b.arg) && std::get<int32_t>(b.arg) == arg)))
          return o;
  return nullptr;
}

void Tap(GameWindow& g, platform::GameObject* o) {
  if (!o) return;
  const ScreenBox b = ScreenLayout::BoxOf(*o);
  g.pointer().Down(-1, b.cx, b.cy);
  g.Step(1.0f / 60);
  g.pointer().Up(-1, b.cx, b.cy);
  g.Step(1.0f / 60);
}

// Plays on: the help panel closed, the attack control pressed every few frames.
void Play(GameWindow& g, int frames) {
  Tap(g, TapTarget(g, "Help", 1));
  platform::GameObject* attack = TapTarget(g, "launch_bomb");
  for (int i = 0; i < frames; ++i) {
    if (i % 8 == 0) Tap(g, attack);
    else g.Step(1.0f / 60);
  }
}

// One frame drawn and shown as the window does it (only what changed drawn again), against a bare
// clear and present of the same renderer; and the same frame drawn whole, as the first frame of a
// screen is. The game keeps playing between frames (untimed), so new damage numbers and effects are
// drawn as they come.
void BM_FrameRender(benchmark::State& state) {
  const int w = int(state.range(0)), h = w * 16 / 9;
  const fs::path dir = FreshDir("frame");
  auto game = OpenGame(dir, w, h);
  if (!game) return state.SkipWithError("the game did not start");
  Play(*game, 240);
  if (state.range(1) >= 0) {  // with a menu screen open over the field
    platform::GameObject* entry = TapTarget(*game, "MainMenuOpen", int32_t(state.range(1)));
    if (!entry) return state.SkipWithError("no control opens that menu");
    Tap(*game, entry);
  }
  if (state.range(1) == 3) {  // the draw screen is measured at its fullest: the eleven-item window open
    game->store().SetFloat("Cash", 1e6f);
    Tap(*game, TapTarget(*game, "Bomb_10_Choice"));
    for (int i = 0; i < 130; ++i) game->Step(1.0f / 60);
  }
  if (state.range(1) == -2) {  // a dungeon run: opened from the map screen and entered
    Tap(*game, TapTarget(*game, "MainMenuOpen", 2));
    for (int i = 0; i < 60; ++i) game->Step(1.0f / 60);  // the last bombs land
    Tap(*game, game->engine().scene()->FindPath("Canvas/Menu/Battle/DungeonButton"));
    Tap(*game, TapTarget(*game, "Entrance"));
    if (game->store().GetFloat("boss_Check", 0) != 2) return state.SkipWithError("the dungeon run did not start");
  }
  platform::GameObject* attack = TapTarget(*game, "launch_bomb");
  SDL_Renderer* r = game->sdl_renderer();
  double game_ms = 0, whole_ms = 0, bare_ms = 0, redrawn = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game->Render();
    const auto t1 = Clock::now();
    SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const auto t2 = Clock::now();
    redrawn += double(game->renderer().redrawn_pixels()) / (double(game->renderer().canvas_w()) * game->renderer().canvas_h());
    game->renderer().Invalidate();  // the same frame drawn whole, as after a new screen or a video
    game->Render();
    const auto t3 = Clock::now();
    game_ms += Ms(t1 - t0);
    bare_ms += Ms(t2 - t1);
    whole_ms += Ms(t3 - t2);
    ++n;
    state.PauseTiming();
    if (n % 8 == 0) Tap(*game, attack);
    else game->Step(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = game_ms / double(n);
  state.counters["whole_frame_ms"] = whole_ms / double(n);
  state.counters["redrawn_%"] = 100 * redrawn / double(n);
  state.counters["bare_ms"] = bare_ms / double(n);
  state.counters["goal_ms"] = 3;
  state.counters["objects"] = double(game->renderer().drawn());
  game.reset();
  fs::remove_all(dir);
}
// Arguments: the window width (720: the canvas at its own size; 405: the default window) and the
// menu screen open (-1: the battle alone; -2: a dungeon run; 3, the draw screen, with its eleven-item
// window open).
BENCHMARK(BM_FrameRender)
    ->ArgNames({"width", "menu"})
    ->Args({720, -1})
    ->Args({720, -2})
    ->Args({720, 0})
    ->Args({720, 1})
    ->Args({720, 2})
    ->Args({720, 3})
    ->Args({720, 4})
    ->Args({720, 6})  // the shop
    ->Args({405, -1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// From nothing to the first frame on screen: SDL, the window, fonts, sound, the store, the engine,
// the scene's loading and creation steps, one frame and its drawing. Art painting is reported apart.
void BM_StartToFirstFrame(benchmark::State& state) {
  double start_ms = 0, art_ms = 0, bare_ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const fs::path dir = FreshDir("start");
    const auto t0 = Clock::now();
    auto game = OpenGame(dir, 720, 1280);
    if (!game) return state.SkipWithError("the game did not start");
    game->Step(1.0f / 60);
    game->Render();
    const auto t1 = Clock::now();
    start_ms += Ms(t1 - t0) - game->art_seconds() * 1000;
    art_ms += game->art_seconds() * 1000;
    game.reset();
    fs::remove_all(dir);

    bare_ms += BareWindowFirstFrameMs();
    ++n;
  }
  state.counters["start_ms"] = start_ms / double(n);
  state.counters["art_ms"] = art_ms / double(n);
  state.counters["bare_sdl_ms"] = bare_ms / double(n);
  state.counters["goal_ms"] = 150;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- Peak memory, measured in child processes of this binary so nothing else of the run counts ---

// What a child runs, chosen by BOMBARD_BENCH_CHILD; registered only in the child, so it runs after
// every static initialiser, inside the benchmark runner's main.
void ChildJob(benchmark::State& state) {
  for (auto _ : state) {
  }
  const std::string job = std::getenv("BOMBARD_BENCH_CHILD");
  if (job == "game") {
    const fs::path dir = FreshDir("memory");
    if (auto game = OpenGame(dir, 720, 1280)) {
      Play(*game, 60);
      // Every menu screen and the preview, then ten seconds of play drawn frame by frame.
      const UIManager* shell = game->engine().scene()->Find<UIManager>();
      for (int i = 0; shell && i < int(shell->MainMenu.size()); ++i) {
        platform::GameObject* entry = TapTarget(*game, "MainMenuOpen", i);
        Tap(*game, entry);
        game->Render();
        Tap(*game, entry);
      }
      std::string error;
      if (game->LoadScene("Preview", &error)) {
        for (int i = 0; i < 30; ++i) game->Step(1.0f / 60), game->Render();
        game->LoadScene("SampleScene", &error);
      }
      platform::GameObject* attack = TapTarget(*game, "launch_bomb");
      for (int i = 0; i < 600; ++i) {
        if (i % 8 == 0) Tap(*game, attack);
        else game->Step(1.0f / 60);
        game->Render();
      }
    }
    fs::remove_all(dir);
  } else {  // a bare SDL window on the same renderer, drawing nothing
    Offscreen();
    SetRendererHints(false);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* win = SDL_CreateWindow("bare", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    SDL_RenderSetLogicalSize(r, 720, 1280);
    for (int i = 0; i < 60; ++i) {
      SDL_RenderClear(r);
      SDL_RenderPresent(r);
    }
    SDL_Quit();
  }
  // The child's own high-water mark (a spawned child inherits its parent's in the kernel's count).
  std::ifstream status("/proc/self/status");
  std::ofstream out(std::getenv("BOMBARD_BENCH_OUT"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) out << std::stol(line.substr(6)) << "\n";
  out.close();
  std::fflush(nullptr);
  _exit(0);
}
const bool g_child_registered =
    std::getenv("BOMBARD_BENCH_CHILD") && benchmark::RegisterBenchmark("FrontendMemoryChild", ChildJob)->Iterations(1);

// Peak resident memory of a child running `job`, in MiB; negative when it could not run.
double ChildPeakMiB(const char* job) {
  const fs::path out = FreshDir("peak") / "vmhwm";
  const std::string var = std::string("BOMBARD_BENCH_CHILD=") + job, where = "BOMBARD_BENCH_OUT=" + out.string();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(var.c_str()));
  env.push_back(const_cast<char*>(where.c_str()));
  env.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--benchmark_filter=^FrontendMemoryChild";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::ifstream in(out);
  long kib = -1;
  in >> kib;
  fs::remove_all(out.parent_path());
  return kib < 0 ? -1 : kib / 1024.0;
}

void BM_PeakMemory(benchmark::State& state) {
  double game = 0, bare = 0;
  for (auto _ : state) {
    game = ChildPeakMiB("game");
    bare = ChildPeakMiB("bare");
  }
  if (game < 0 || bare < 0) return state.SkipWithError("a measuring child failed");
  state.counters["peak_MiB"] = game;
  state.counters["bare_sdl_MiB"] = bare;
  state.counters["goal_MiB"] = 80;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bombard::frontend
