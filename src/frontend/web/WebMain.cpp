// The game in a browser page. The page (page/index.html, page/bombard-page.js) mounts the player's
// storage on /data and reads it in before main runs; main opens the game and hands its loop to the
// browser: one turn per animation frame, and nothing on this thread ever waits for time to pass.
// While the page is hidden the browser sends no frames, and the page tells the game first, so
// that it pauses and its store is written through at once.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/GameWindow.h"

namespace {

using bombard::frontend::GameWindow;

std::unique_ptr<GameWindow> game;

// The game quit, or could not start: everything is written, the page saves it and says so.
void End(const std::string& error) {
  if (game) {
    std::string cause;
    if (!game->Close(&cause)) std::fprintf(stderr, "bombard: %s\n", cause.c_str());
    game.reset();
  }
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.bombardEnded) Module.bombardEnded(UTF8ToString($0)); }, error.c_str());
}

void Frame() {
  if (!game) return;
  if (!game->PumpEvents()) return End("");
  if (game->paused()) return;
  if (!game->FrameTurn() || game->QuitRequested()) End("");
}

}  // namespace

extern "C" {

// The page was hidden (1) or shown again (0). Hidden: nothing runs, and the store is committed.
EMSCRIPTEN_KEEPALIVE void bombard_set_hidden(int hidden) {
  if (game) game->SetPaused(hidden != 0);
}

// Commits every change the game made to its store file; the page then makes the file durable.
EMSCRIPTEN_KEEPALIVE void bombard_flush() {
  if (game) game->store().Flush();
}

// The page is going away (closed or reloaded): the store is committed and closed.
EMSCRIPTEN_KEEPALIVE void bombard_close() {
  if (game) End("");
}

}  // extern "C"

int main() {
  // The page's files: the game's data and fonts are preloaded there, and the GPU draws (WebGL).
  setenv("BOMBARD_ASSETS", "/assets", 1);
  setenv("BOMBARD_FONT_DIR", "/fonts", 1);
  setenv("BOMBARD_RENDERER", "gpu", 1);
  bombard::frontend::FrontendConfig config;
  config.store_path = "/data/progress.db";
  config.snapshots = true;
  config.window_w = EM_ASM_INT({ return Math.max(1, Math.round(document.getElementById("canvas").clientWidth)); });
  config.window_h = EM_ASM_INT({ return Math.max(1, Math.round(document.getElementById("canvas").clientHeight)); });
  const auto t = std::chrono::system_clock::now().time_since_epoch().count();
  config.seed = uint32_t(t ^ (t >> 32)) | 1u;
  std::string error;
  game = GameWindow::Open(config, &error);
  if (!game || !game->LoadScene("Intro", &error)) {
    std::fprintf(stderr, "bombard: %s\n", error.c_str());
    End(error);
    return 1;
  }
  emscripten_set_main_loop(Frame, 0, 0);  // 0: at the browser's animation frames
  return 0;
}
