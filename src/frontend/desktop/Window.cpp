#include "frontend/desktop/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/GameWindow.h"
#include "frontend/desktop/DesktopServices.h"
#include "platform/store/StoreBackups.h"
#include "frontend/ScreenLayout.h"

namespace bombard::frontend {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

uint32_t ClockSeed() {
  const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  const uint32_t s = uint32_t(t ^ (t >> 32));
  return s ? s : 1;
}

void PushMouse(Uint32 type, float x, float y, SDL_Window* window) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(window);
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // Window coordinates; the renderer maps them onto the canvas.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const float k = std::min(ww / kCanvasW, wh / kCanvasH);
  e.button.x = int(std::lround((ww - kCanvasW * k) / 2 + x * k));
  e.button.y = int(std::lround((wh - kCanvasH * k) / 2 + y * k));
  SDL_PushEvent(&e);
}

std::string SettingsPath(const WindowOptions& o) {
  return o.settings_path.empty() ? platform::OperatorSettings::DefaultPath() : o.settings_path;
}

// A new folder of its own under the temporary folder.
std::string NewTempFolder() {
  std::string base = (std::filesystem::temp_directory_path() / "bombard-demo-XXXXXX").string();
  char* made = mkdtemp(base.data());
  return made ? std::string(made) : "";
}

std::string DemoFolder(const WindowOptions& o) {
  if (!o.demo_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.demo_dir, ec);
    return ec ? "" : o.demo_dir;
  }
  return NewTempFolder();
}

// The player's own store, as the window's game would open it; empty when it cannot be told.
std::string PlayerStore(const WindowOptions& o) {
  return o.store_path.empty() ? platform::DefaultStorePath() : o.store_path;
}

// Ends a session: a recording that could not be written whole, or progress that could not be
// saved, is said so and makes the exit status non-zero.
int Finish(GameWindow& game) {
  std::string error;
  if (game.Close(&error)) return 0;
  std::fprintf(stderr, "bombard: %s\n", error.c_str());
  return 3;
}

// An output file that is a store or one of its files would overwrite the player's progress: said
// at once, before anything is played (each output is checked again as it is opened).
bool RefuseStoreOutputs(const WindowOptions& o, const std::vector<std::string>& stores) {
  for (const std::string* out : {&o.screenshot, &o.record}) {
    for (const std::string& store : stores) {
      if (out->empty() || store.empty() || !platform::IsStoreFile(store, *out)) continue;
      std::fprintf(stderr, "bombard: refusing to write \"%s\": it is the store \"%s\" or one of its files, and"
                           " writing it would destroy the progress. Choose another file.\n", out->c_str(), store.c_str());
      return true;
    }
  }
  return false;
}

// The unattended demo: a fresh game whose attack control is pressed at its rate, a screenshot
// every 5 s of game time.
int RunDemo(const WindowOptions& options, bool visible) {
  const std::string dir = DemoFolder(options);
  if (dir.empty()) {
    std::fprintf(stderr, "bombard: cannot make a folder for the demo's screenshots\n");
    return 1;
  }
  // A fresh game in a folder made for it alone, whatever folder the screenshots go to: the demo
  // never plays on a store that was there before (the player's own least of all).
  const std::string storeDir = options.demo_dir.empty() ? dir : NewTempFolder();
  if (storeDir.empty()) {
    std::fprintf(stderr, "bombard: cannot make a folder for the demo's game\n");
    return 1;
  }
  FrontendConfig config;
  config.store_path = storeDir + "/progress.db";
  config.guarded_stores = {PlayerStore(options)};
  if (RefuseStoreOutputs(options, {config.store_path, config.guarded_stores[0]})) return 1;
  config.offscreen = !visible;
  if (!visible) config.window_w = int(kCanvasW), config.window_h = int(kCanvasH);
  config.seed = options.seed ? options.seed : ClockSeed();
  config.record_path = options.record;
  config.settings_path = SettingsPath(options);
  config.log_path = dir + "/bombard.log";
  std::string error;
  auto game = GameWindow::Open(config, &error);
  if (!game || !game->LoadScene(options.scene, &error)) {
    std::fprintf(stderr, "bombard: %s\n", error.c_str());
    return 1;
  }
  std::printf("Demo: %.0f s of play, a screenshot every 5 s in %s\n", options.demo_seconds, dir.c_str());
  std::fflush(stdout);
  const double period = std::max(0.05f, game->store().GetFloat("Atk_Speed", 0.5f));
  double next_press = 0.5, next_shot = 5;
  bool held = false;
  float hx = 0, hy = 0;
  auto last = std::chrono::steady_clock::now();
  while (true) {
    const double now = game->engine().scene() ? game->engine().scene()->Time() : 0;
    if (now >= options.demo_seconds || game->QuitRequested()) break;
    if (!game->PumpEvents()) break;
    if (platform::Scene* s = game->engine().scene()) {
      if (held) {
        PushMouse(SDL_MOUSEBUTTONUP, hx, hy, game->window());
        held = false;
      } else if (now >= next_press) {
        // As a player would: agree to the terms and start, then close the help a first start
        // shows over the field, then attack.
        platform::GameObject* a = nullptr;
        for (const auto& [op, arg] : {std::pair{"agree", -1}, {"PlayGameScene", -1}, {"Help", 1}, {"launch_bomb", -1}})
          if (!a) a = FindControl(*s, op, arg);
        if (a) {
          const ScreenBox b = ScreenLayout::BoxOf(*a);
          hx = b.cx, hy = b.cy;
          PushMouse(SDL_MOUSEBUTTONDOWN, hx, hy, game->window());
          held = true;
        }
        next_press = now + period;
      }
    }
    game->PumpEvents();
    game->Step(kFixedStep);
    if (game->engine().scene() && game->engine().scene()->Time() >= next_shot - 1e-6) {
      char name[64];
      std::snprintf(name, sizeof name, "/shot-%02.0fs.png", next_shot);
      if (!game->Screenshot(dir + name, &error)) std::fprintf(stderr, "bombard: %s\n", error.c_str());
      else std::printf("  %s%s\n", dir.c_str(), name);
      next_shot += 5;
    } else if (visible) {
      game->Render();
    }
    if (visible) {  // real time when someone watches
      const auto frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
      if (frame < kFixedStep) SDL_Delay(Uint32((kFixedStep - frame) * 1000));
      last = std::chrono::steady_clock::now();
    }
  }
  std::printf("Demo over: %.0f gold earned\n", double(game->store().GetFloat("Gold", 0)));
  return Finish(*game);
}

// The store cannot be read: the file is kept, and the newest snapshot that reads is offered. In a
// window the player is asked; without one the command that restores it is named. True when a
// snapshot was put in place (the store as it was is kept beside it).
bool OfferSnapshot(const std::string& store, bool ask) {
  const std::vector<platform::SnapshotInfo> all = platform::ListSnapshots(store);
  size_t pick = 0;
  while (pick < all.size() && !all[pick].readable) ++pick;
  if (pick == all.size()) return false;
  const std::string number = std::to_string(pick + 1);
  int pressed = 0;
  if (ask) {
    const std::string text = "저장 파일을 읽을 수 없습니다. 파일은 그대로 보관됩니다.\n가장 최근의 백업(" +
                             std::to_string(all[pick].keys) + "개 값)으로 되돌릴까요?\n\n" + all[pick].path;
    const SDL_MessageBoxButtonData buttons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "되돌리기"},
                                                {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "종료"}};
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, "Bombard", text.c_str(), 2, buttons, nullptr};
    if (SDL_ShowMessageBox(&box, &pressed) != 0) pressed = -1;
  }
  if (pressed != 1) {
    std::fprintf(stderr, "bombard: a snapshot that reads is there: `bombard --restore` lists them, and "
                         "`bombard --restore %s` puts back the newest (the unreadable file is kept)\n", number.c_str());
    return false;
  }
  std::string out, err;
  const int code = platform::RestoreCommand(store, all[pick].path, &out, &err);
  std::fputs(code == 0 ? out.c_str() : err.c_str(), stderr);
  return code == 0;
}

int RunGame(const WindowOptions& options, bool offscreen) {
  FrontendConfig config;
  config.store_path = PlayerStore(options);
  if (config.store_path.empty()) {
    std::fprintf(stderr, "bombard: cannot tell where the progress is kept: HOME is not set (nor an absolute "
                         "XDG_DATA_HOME). Set HOME, or name the store file with --store PATH.\n");
    return 1;
  }
  if (RefuseStoreOutputs(options, {config.store_path})) return 1;
  config.offscreen = offscreen;
  if (offscreen) config.window_w = int(kCanvasW), config.window_h = int(kCanvasH);
  config.seed = options.seed ? options.seed : ClockSeed();
  config.record_path = options.record;
  config.settings_path = SettingsPath(options);
  config.snapshots = true;
  config.log_path = DesktopServices::DefaultLogPath();
  std::string error;
  GameWindow::Failure failure;
  auto game = GameWindow::Open(config, &error, &failure);
  if (!game) {
    if (failure == GameWindow::Failure::Video && !offscreen) {
      game.reset();
      if (!options.screenshot.empty()) return RunGame(options, true);
      std::printf("No display (%s): playing the demo offscreen instead\n", error.c_str());
      return RunDemo(options, false);
    }
    std::fprintf(stderr, "bombard: %s\n", error.c_str());
    if (failure == GameWindow::Failure::Store && OfferSnapshot(config.store_path, !offscreen)) return RunGame(options, offscreen);
    return 1;
  }
  if (!game->LoadScene(options.scene, &error)) {
    std::fprintf(stderr, "bombard: %s\n", error.c_str());
    return 1;
  }
  const bool shot = !options.screenshot.empty();
  while (true) {
    if (offscreen) {  // nobody watches: fixed frames, as fast as they run, nothing drawn
      if (!game->PumpEvents()) break;
      game->Step(kFixedStep);
      if (game->QuitRequested()) break;
    } else if (!game->Turn()) {
      break;  // the window was closed or the game quit
    }
    if (shot && game->engine().scene() && game->engine().scene()->Time() >= options.screenshot_after) {
      if (!game->Screenshot(options.screenshot, &error)) {
        std::fprintf(stderr, "bombard: %s\n", error.c_str());
        Finish(*game);
        return 1;
      }
      break;
    }
  }
  return Finish(*game);
}

}  // namespace

int RunWindow(const WindowOptions& options) {
  const bool display = !options.offscreen && HasDisplay();
  if (options.demo) return RunDemo(options, display);
  if (!display && options.screenshot.empty()) {
    if (!options.offscreen) std::printf("No display (DISPLAY and WAYLAND_DISPLAY are unset): playing the demo offscreen instead\n");
    return RunDemo(options, false);
  }
  return RunGame(options, !display);
}

}  // namespace bombard::frontend
