// What the window costs a laptop's battery: the real game window under a virtual display (Xvfb),
// on the battle screen, measured as CPU time per second of wall time, while shown (left alone, and
// with the space bar attacking ten times a second) and while hidden (unmapped, as a window manager does with a minimized window), beside a bare SDL window of
// the same size presenting every frame at the same 60 frames a second. The X server's own share is
// reported beside each. Needs Xvfb (Debian package xvfb); skipped without it.
// BOMBARD_POWER_SECONDS shortens each measured stretch (default 20 s); BOMBARD_POWER_SCREEN sets the
// virtual display's size (default 1280x1024, where the first window is 486x864).
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempStoreDir.h"
#include "frontend/GameWindow.h"
#include "platform/store/SettingsStore.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the game's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace bombard::frontend {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double StretchSeconds() {
  const char* s = std::getenv("BOMBARD_POWER_SECONDS");
  const double v = s ? std::atof(s) : 0;
  return v > 0 ? v : 20;
}

// User plus system CPU seconds of process `pid` so far (every thread), or -1.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Percent of one core that each of `pids` used over the next `seconds` of wall time.
std::vector<double> CpuPercent(const std::vector<pid_t>& pids, double seconds) {
  std::vector<double> before;
  for (pid_t p : pids) before.push_back(CpuSeconds(p));
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> out;
  for (size_t i = 0; i < pids.size(); ++i) out.push_back(100 * (CpuSeconds(pids[i]) - before[i]) / wall);
  return out;
}

// The same while `tick` runs every 100 ms (a player at the controls).
template <class Tick>
std::vector<double> CpuPercentWhile(const std::vector<pid_t>& pids, double seconds, Tick&& tick) {
  std::vector<double> before;
  for (pid_t p : pids) before.push_back(CpuSeconds(p));
  const auto t0 = Clock::now();
  for (auto next = t0; Clock::now() - t0 < std::chrono::duration<double>(seconds);) {
    tick();
    next += std::chrono::milliseconds(100);
    std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> out;
  for (size_t i = 0; i < pids.size(); ++i) out.push_back(100 * (CpuSeconds(pids[i]) - before[i]) / wall);
  return out;
}

// The environment of a child drawing on display `display`, without sound.
std::vector<std::string> ChildEnv(const std::string& display, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        v.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, bool quiet) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(pid_t pid, int sig) {
  if (pid <= 0) return;
  kill(pid, sig);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A virtual display of its own, ended with the object.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int n = 70; n < 100 && !x_; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      name_ = ":" + std::to_string(n);
      const char* size = std::getenv("BOMBARD_POWER_SCREEN");  // e.g. 1280x800 for the smallest window
      const std::string screen = std::string(size && *size ? size : "1280x1024") + "x24";
      pid_ = Spawn({"Xvfb", name_, "-screen", "0", screen, "-nolisten", "tcp"}, ChildEnv(name_, {}), true);
      if (pid_ < 0) return;
      for (int i = 0; i < 100 && !x_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // that number was taken after all
        x_ = XOpenDisplay(name_.c_str());
      }
      if (!x_) Stop(pid_, SIGTERM), pid_ = -1;
    }
  }
  ~VirtualDisplay() {
    if (x_) XCloseDisplay(x_);
    Stop(pid_, SIGTERM);
  }
  bool ok() const { return x_ != nullptr; }
  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }
  Display* x() const { return x_; }

  // A press and release of the space bar on `win`, as the keyboard sends them.
  void TapSpace(Window win) {
    XSetInputFocus(x_, win, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
      XKeyEvent e{};
      e.type = type;
      e.display = x_;
      e.window = win;
      e.root = DefaultRootWindow(x_);
      e.time = CurrentTime;
      e.same_screen = True;
      e.keycode = XKeysymToKeycode(x_, XK_space);
      XSendEvent(x_, win, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    }
    XFlush(x_);
  }

  // The mapped top-level window called `title`, waiting up to `seconds` for it; 0 when none.
  Window Find(const char* title, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      Window root = 0, parent = 0, *kids = nullptr;
      unsigned n = 0;
      Window found = 0;
      if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) {
          char* name = nullptr;
          XWindowAttributes a;
          if (XFetchName(x_, kids[i], &name) && name && std::string(name) == title && XGetWindowAttributes(x_, kids[i], &a) &&
              a.map_state == IsViewable)
            found = kids[i];
          if (name) XFree(name);
        }
        if (kids) XFree(kids);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
  Display* x_ = nullptr;
};

// The child that plays the bare window, with the game window's renderer settings: clear and present
// every frame at 60 a second until told to stop. Registered only in the child, which the measurement starts with BOMBARD_POWER_BARE=1.
void BareWindowChild(benchmark::State& state) {
  for (auto _ : state) {
  }
  int w = 0, h = 0;
  SetRendererHints(false);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) _exit(1);
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(0, &usable);
  GameWindow::DefaultWindowSize(usable.w, usable.h, &w, &h);
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) _exit(1);
  SDL_RenderSetLogicalSize(r, 720, 1280);
  auto next = Clock::now();
  for (bool open = true; open;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) open = open && e.type != SDL_QUIT;
    SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  SDL_Quit();
  _exit(0);
}
const bool g_bare_registered =
    std::getenv("BOMBARD_POWER_BARE") && benchmark::RegisterBenchmark("WindowPowerBareChild", BareWindowChild)->Iterations(1);

void BM_WindowPower(benchmark::State& state) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string game = (self.parent_path() / "bombard").string();
  if (!fs::exists(game)) return state.SkipWithError("the game (build/bombard) is not built");
  const double seconds = StretchSeconds();
  double shown = -1, playing = -1, hidden = -1, bare = -1, shown_x = -1, playing_x = -1, hidden_x = -1, bare_x = -1;
  bool resumed = false;
  for (auto _ : state) {
    VirtualDisplay display;
    if (!display.ok()) return state.SkipWithError("no virtual display: install Xvfb (apt-get install xvfb)");
    // A player past the first start, on the battle screen.
    TempStoreDir dir("power");
    const std::string store = dir.Path("progress.db");
    {
      std::string error;
      auto s = platform::SettingsStore::Open(store, &error);
      if (!s) return state.SkipWithError(error.c_str());
      s->SetFloat("First_check", 1);
      s->SetInt("agree", 1);
      s->Close(&error);
    }
    const pid_t pid = Spawn({game, "--scene", "SampleScene", "--store", store}, ChildEnv(display.name(), {}), true);
    const Window win = display.Find("Bombard", 30);
    if (!win) {
      Stop(pid, SIGKILL);
      return state.SkipWithError("the game's window did not appear");
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // past the start-up's first frames
    auto v = CpuPercent({pid, display.pid()}, seconds);
    shown = v[0], shown_x = v[1];
    // Attacking: bombs fall, explosions and numbers come and go, gold counts up.
    v = CpuPercentWhile({pid, display.pid()}, seconds, [&] { display.TapSpace(win); });
    playing = v[0], playing_x = v[1];

    XUnmapWindow(display.x(), win);
    XFlush(display.x());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    v = CpuPercent({pid, display.pid()}, seconds);
    hidden = v[0], hidden_x = v[1];
    XMapWindow(display.x(), win);
    XFlush(display.x());
    // Shown again, it plays on: it uses the processor again.
    resumed = CpuPercent({pid}, 2)[0] > hidden && waitpid(pid, nullptr, WNOHANG) == 0;
    Stop(pid, SIGINT);

    const pid_t bare_pid = Spawn({self.string(), "--benchmark_filter=^WindowPowerBareChild"},
                                 ChildEnv(display.name(), {"BOMBARD_POWER_BARE=1"}), true);
    if (!display.Find("bare", 30)) {
      Stop(bare_pid, SIGKILL);
      return state.SkipWithError("the bare window did not appear");
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    v = CpuPercent({bare_pid, display.pid()}, seconds);
    bare = v[0], bare_x = v[1];
    Stop(bare_pid, SIGINT);
  }
  state.counters["shown_cpu_%"] = shown;
  state.counters["playing_cpu_%"] = playing;
  state.counters["hidden_cpu_%"] = hidden;
  state.counters["bare_sdl_cpu_%"] = bare;
  state.counters["shown_xserver_%"] = shown_x;
  state.counters["playing_xserver_%"] = playing_x;
  state.counters["hidden_xserver_%"] = hidden_x;
  state.counters["bare_xserver_%"] = bare_x;
  state.counters["goal_playing_%"] = 5;
  state.counters["goal_shown_%"] = 1;
  state.counters["goal_hidden_%"] = 0.5;
  if (!resumed) state.SkipWithError("the game did not play on when shown again");
}
BENCHMARK(BM_WindowPower)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bombard::frontend
