// The game in a browser page. The page (page/index.html, page/bombard-page.js) mounts the player's
// storage on /data and reads it in before main runs; main opens the game and hands its loop to the
// browser: one turn per animation frame, and nothing on this thread ever waits for time to pass.
// While the page is hidden the browser sends no frames, and the page tells the game first, so
// that it pauses and its store is written through at once.
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/GameWindow.h"
#include "frontend/ScreenLayout.h"
#include "platform/store/StoreBackups.h"
#include "platform/store/StoreText.h"

namespace {

using bombard::frontend::GameWindow;

constexpr const char* kStorePath = "/data/progress.db";

std::unique_ptr<GameWindow> game;

// When each scene's first and last frames were drawn, in the page's milliseconds since its
// navigation began: what the browser figures read (bench/web/).
struct DrawnScene {
  std::string name;
  double first_ms = 0, last_ms = 0;
};
std::vector<DrawnScene> drawn_scenes;

// How long each of the latest turns took on the page's main thread, in ms (read and cleared by
// the "turns" probe).
std::vector<float> turn_ms;

void NoteDrawn() {
  const std::string& name = game->engine().scene()->name();
  const double now = emscripten_get_now();
  if (drawn_scenes.empty() || drawn_scenes.back().name != name) drawn_scenes.push_back({name, now, now});
  drawn_scenes.back().last_ms = now;
  if (drawn_scenes.size() > 16) drawn_scenes.erase(drawn_scenes.begin());
}

// Ends the game: everything is written and the store is closed. False with `error` when some
// progress could not be written.
bool CloseGame(std::string* error) {
  if (!game) return true;
  const bool ok = game->Close(error);
  game.reset();
  emscripten_cancel_main_loop();
  return ok;
}

// The game quit, or could not start: the page saves what was written and says so.
void End(const std::string& error) {
  std::string cause;
  if (!CloseGame(&cause)) std::fprintf(stderr, "bombard: %s\n", cause.c_str());
  EM_ASM({ if (Module.bombardEnded) Module.bombardEnded(UTF8ToString($0)); }, error.c_str());
}

void Frame() {
  if (!game) return;
  if (!game->PumpEvents()) return End("");
  if (game->paused()) return;
  const int64_t drawn = game->frames_drawn();
  const double start = emscripten_get_now();
  if (!game->FrameTurn() || game->QuitRequested()) return End("");
  if (game->frames_drawn() != drawn && game->engine().scene()) NoteDrawn();
  if (turn_ms.size() < 100000) turn_ms.push_back(float(emscripten_get_now() - start));
}

// The middle of `o` in the page's pixels, "x y".
std::string PagePoint(const bombard::platform::GameObject& o) {
  const bombard::frontend::ScreenBox b = bombard::frontend::ScreenLayout::BoxOf(o);
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(game->sdl_renderer(), b.cx, b.cy, &wx, &wy);
  return std::to_string(wx) + " " + std::to_string(wy);
}

}  // namespace

extern "C" {

// The page was hidden (1) or shown again (0). Hidden: nothing runs, and the store is committed.
EMSCRIPTEN_KEEPALIVE void bombard_set_hidden(int hidden) {
  if (game) game->SetPaused(hidden != 0);
}

// Hands every change the game made to the storage thread, which writes the store file a moment
// later; the page's copy of the file to the browser's storage, each second, takes what is written by
// then. Nothing waits here: a wait would spin the page's main thread (it cannot sleep) for as long
// as the storage thread takes. (Hidden or closed, the page waits for the whole write instead.)
EMSCRIPTEN_KEEPALIVE void bombard_commit() {
  if (game) game->store().Commit();
}

// The browser's back gesture or key: the game's back key, as Escape is on the desktop.
EMSCRIPTEN_KEEPALIVE void bombard_back() {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}

// What the page's text field took from the phone's keyboard, for the field being edited: `kind`
// 0 text typed, 1 the text being composed (empty when the composition ended), 2 a key by its
// name ("Backspace", "Delete", "Enter", "Escape", "ArrowLeft", "ArrowRight", "Home", "End").
EMSCRIPTEN_KEEPALIVE void bombard_text(int kind, const char* text) {
  const std::string t = text;
  // At most `most` bytes of `t` from `from`, cut between characters.
  auto piece = [&t](size_t from, size_t most) {
    size_t n = std::min(most, t.size() - from);
    while (n > 0 && from + n < t.size() && (static_cast<unsigned char>(t[from + n]) & 0xc0) == 0x80) --n;
    return n;
  };
  if (kind == 0) {
    for (size_t at = 0; at < t.size();) {
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      const size_t n = piece(at, sizeof e.text.text - 1);
      if (n == 0) break;
      t.copy(e.text.text, n, at);
      SDL_PushEvent(&e);
      at += n;
    }
  } else if (kind == 1) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    t.copy(e.edit.text, piece(0, sizeof e.edit.text - 1));
    SDL_PushEvent(&e);
  } else if (kind == 2) {
    static const std::pair<const char*, SDL_Keycode> keys[] = {
        {"Backspace", SDLK_BACKSPACE}, {"Delete", SDLK_DELETE}, {"Enter", SDLK_RETURN}, {"Escape", SDLK_ESCAPE},
        {"ArrowLeft", SDLK_LEFT}, {"ArrowRight", SDLK_RIGHT}, {"Home", SDLK_HOME}, {"End", SDLK_END}};
    for (const auto& [name, sym] : keys) {
      if (t != name) continue;
      for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        SDL_PushEvent(&e);
      }
    }
  }
}

// 1 when a press at the page's point (x, y) would start editing a field: the page then gives its
// text field the focus at once, within the touch, which a phone needs to show its keyboard.
EMSCRIPTEN_KEEPALIVE int bombard_field_at(int x, int y) {
  if (!game || !game->engine().scene()) return 0;
  float lx = 0, ly = 0;
  SDL_RenderWindowToLogical(game->sdl_renderer(), x, y, &lx, &ly);
  return game->text_entry().FieldAt(*game->engine().scene(), lx, ly) ? 1 : 0;
}

// Writes the progress to `path` as the checked text file of the desktop's --export. 1 when done.
EMSCRIPTEN_KEEPALIVE int bombard_export(const char* path) {
  if (!game) return 0;
  std::string error;
  if (!bombard::platform::WriteFileAtomically(path, bombard::platform::ProgressText(game->store()), &error)) {
    std::fprintf(stderr, "bombard: cannot export: %s\n", error.c_str());
    return 0;
  }
  return 1;
}

// Empty when `path` is a whole progress file the game can import, else what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* bombard_check_progress(const char* path) {
  static std::string error;
  error.clear();
  if (bombard::platform::ReadProgressFile(path, nullptr, &error)) error.clear();
  return error.c_str();
}

// Replaces the progress with the file at `path` (checked first, the store as it was kept as a
// snapshot), as the desktop's --import does: the game ends for it and the page starts it again.
// Empty when done, otherwise what went wrong (nothing was changed then).
EMSCRIPTEN_KEEPALIVE const char* bombard_import(const char* path) {
  static std::string message;
  message.clear();
  std::string out;
  if (!CloseGame(&message)) return message.c_str();
  if (bombard::platform::ImportCommand(kStorePath, path, &out, &message) == 0) message.clear();
  std::fputs(out.c_str(), stderr);
  return message.c_str();
}

// What the browser test reads of the running game: "scene" (the scene's name), "frames" (the
// frames run and the frames drawn so far, "RUN DRAWN"), "fonts" ("whole" once the fonts with
// every character are open, else "first"), "input" (the text of the field being edited),
// "number KEY" (a stored value, "absent" while the key is not stored), "control OP [ARG]" (the
// middle of the visible control that calls OP, in the page's pixels, "x y"; empty when there is
// none), "at NAME" (the same for the visible object named NAME), "drawn" (the scenes drawn,
// oldest first, each "NAME FIRST_MS LAST_MS" with ";" between: when its first and last frames
// were drawn, in ms since the page's navigation), "heap" (the bytes the program holds from its
// allocator), "turns" (how long each turn since the last such question took, in ms, with spaces
// between).
EMSCRIPTEN_KEEPALIVE const char* bombard_probe(const char* what) {
  static std::string answer;
  answer.clear();
  if (!game || !game->engine().scene()) return answer.c_str();
  const std::string q = what;
  if (q == "drawn") {
    for (const DrawnScene& d : drawn_scenes)
      answer += (answer.empty() ? "" : ";") + d.name + " " + std::to_string(d.first_ms) + " " + std::to_string(d.last_ms);
  } else if (q == "turns") {
    for (const float ms : turn_ms) answer += (answer.empty() ? "" : " ") + std::to_string(ms);
    turn_ms.clear();
  } else if (q == "heap") {
    answer = std::to_string(mallinfo().uordblks);
  } else if (q == "scene") {
    answer = game->engine().scene()->name();
  } else if (q == "fonts") {
    answer = game->text().whole_fonts_open() ? "whole" : "first";
  } else if (q == "input") {
    if (const bombard::platform::GameObject* f = game->text_entry().Focused(game->engine().scene())) answer = f->input->text;
  } else if (q == "frames") {
    answer = std::to_string(game->frames_run()) + " " + std::to_string(game->frames_drawn());
  } else if (q.rfind("number ", 0) == 0) {
    bombard::platform::SettingsStore& store = game->store();
    const auto key = store.Key(q.substr(7));
    switch (store.Type(key)) {
      case bombard::platform::StoredType::Number: answer = std::to_string(store.GetFloat(key, 0)); break;
      case bombard::platform::StoredType::Integer: answer = std::to_string(store.GetInt(key, 0)); break;
      default: answer = "absent"; break;
    }
  } else if (q.rfind("at ", 0) == 0) {
    for (const bombard::platform::GameObject* o : game->engine().scene()->Objects())
      if (o->visible() && o->name == q.substr(3)) {
        answer = PagePoint(*o);
        break;
      }
  } else if (q.rfind("control ", 0) == 0) {
    const std::string rest = q.substr(8);
    const size_t space = rest.find(' ');
    const std::string op = rest.substr(0, space);
    const int arg = space == std::string::npos ? -1 : std::atoi(rest.c_str() + space + 1);
    if (const bombard::platform::GameObject* o = bombard::frontend::FindControl(*game->engine().scene(), op.c_str(), arg))
      answer = PagePoint(*o);
  }
  return answer.c_str();
}

}  // extern "C"

int main() {
  // The page's files: the game's data and fonts are preloaded there, the GPU draws (WebGL), and the
  // sound goes to the page's audio.
  setenv("BOMBARD_ASSETS", "/assets", 1);
  setenv("BOMBARD_FONT_DIR", "/fonts", 1);
  setenv("BOMBARD_RENDERER", "gpu", 1);
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  bombard::frontend::FrontendConfig config;
  config.store_path = kStorePath;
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
