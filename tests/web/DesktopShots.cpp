// The desktop's side of the screenshot comparison (tests/web/compare.cjs): the game's window on
// SDL's offscreen driver at a phone's device pixels, on a fresh store, taken through the same steps
// the browser takes, with a screenshot where the steps ask for one.
//   desktop_shots OUT_DIR WIDTH HEIGHT STEP...
// Steps: "tap OP [ARG]" (a press and release on the visible control that calls OP, as a finger
// does), "wait SECONDS" (game time, frame by frame), "scene NAME" (frames until the scene is NAME,
// at most 30 s), "shot NAME" (OUT_DIR/NAME.png). Exits 1 naming the step that could not be done.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "frontend/GameWindow.h"
#include "frontend/ScreenLayout.h"

namespace {

namespace fs = std::filesystem;
using bombard::frontend::GameWindow;
constexpr float kStep = 1.0f / 60;

void Frames(GameWindow& game, int n) {
  for (int i = 0; i < n; ++i) {
    game.PumpEvents();
    game.Step(kStep);
  }
}

void PushMouse(GameWindow& game, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(game.window());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// A tap on the control that calls `op`, at its middle in the window's pixels; false when none shows.
bool Tap(GameWindow& game, const std::string& op, int arg) {
  const bombard::platform::GameObject* o = bombard::frontend::FindControl(*game.engine().scene(), op.c_str(), arg);
  if (!o) return false;
  const bombard::frontend::ScreenBox b = bombard::frontend::ScreenLayout::BoxOf(*o);
  int x = 0, y = 0;
  SDL_RenderLogicalToWindow(game.sdl_renderer(), b.cx, b.cy, &x, &y);
  PushMouse(game, SDL_MOUSEBUTTONDOWN, x, y);
  Frames(game, 4);  // a finger rests on the glass for a few frames
  PushMouse(game, SDL_MOUSEBUTTONUP, x, y);
  Frames(game, 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: desktop_shots OUT_DIR WIDTH HEIGHT STEP...\n");
    return 2;
  }
  const fs::path out = argv[1];
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path dir = fs::temp_directory_path() / ("bombard-desktop-shots-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directories(out);
  int status = 0;
  {
    bombard::frontend::FrontendConfig c;
    c.store_path = (dir / "progress.db").string();
    c.offscreen = true;
    c.window_w = std::atoi(argv[2]);
    c.window_h = std::atoi(argv[3]);
    c.canvas_texture = true;  // drawn on a canvas of its own and scaled to the window, as a GPU does
    c.echo_log = false;
    c.seed = 1;
    std::string error;
    auto game = GameWindow::Open(c, &error);
    if (!game || !game->LoadScene("Intro", &error)) {
      std::fprintf(stderr, "desktop_shots: %s\n", error.c_str());
      status = 1;
    }
    for (int i = 4; status == 0 && i < argc; ++i) {
      std::istringstream step(argv[i]);
      std::string verb, what;
      step >> verb >> what;
      bool ok = true;
      if (verb == "tap") {
        int arg = -1;
        step >> arg;
        ok = Tap(*game, what, arg);
      } else if (verb == "wait") {
        Frames(*game, int(std::atof(what.c_str()) / kStep + 0.5));
      } else if (verb == "scene") {
        for (int n = 0; n < 30 * 60 && game->engine().scene()->name() != what; ++n) Frames(*game, 1);
        ok = game->engine().scene()->name() == what;
      } else if (verb == "shot") {
        ok = game->Screenshot((out / (what + ".png")).string(), &error);
      } else {
        ok = false;
      }
      if (!ok) {
        std::fprintf(stderr, "desktop_shots: cannot do \"%s\"%s%s\n", argv[i], error.empty() ? "" : ": ", error.c_str());
        status = 1;
      }
    }
  }
  fs::remove_all(dir);
  return status;
}
