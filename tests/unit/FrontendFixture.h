#pragma once
// The desktop front end on SDL's offscreen driver, for the Frontend*Test files: a fresh store in a
// temporary folder, the game's window on it, and the steps a player takes (frames, mouse, keys,
// text) with what tests read back (pixels, labels that do not fit, bombs in flight).
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "combat/BarReadout.h"
#include "frontend/art/ArtBook.h"
#include "frontend/GameWindow.h"
#include "frontend/ScreenLayout.h"
#include "frontend/SessionRecorder.h"
#include "frontend/art/SoundSynth.h"
#include "frontend/TextMarkup.h"
#include "platform/engine/Template.h"
#include "rewards/ADService.h"
#include "shell/Setting.h"
#include "shell/UIManager.h"
#include "state/DataController.h"

namespace bombard::frontend {

namespace fs = std::filesystem;
using platform::GameObject;

inline constexpr float kStep = 1.0f / 60.0f;

// Replays a recorded session with the game's binary onto store `replay`; its exit status, and
// what it printed in `output`.
inline int Replay(const std::string& bin, const std::string& record, const std::string& replay, std::string* output) {
  const std::string command = bin + " scenario --store " + replay + " " + record + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) *output += buf;
  return pclose(p);
}

class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("bombard-frontend-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    game_.reset();
    fs::remove_all(dir_);
  }

  // Opens the game offscreen on a fresh store at the canvas size (window pixels = canvas pixels).
  GameWindow& Open(uint32_t seed = 1, const std::string& record = "", int window_w = int(kCanvasW),
                   int window_h = int(kCanvasH), bool canvas_texture = false) {
    FrontendConfig c;
    c.store_path = (dir_ / "progress.db").string();
    c.offscreen = true;
    c.window_w = window_w;
    c.window_h = window_h;
    c.canvas_texture = canvas_texture;
    c.seed = seed;
    c.record_path = record;
    c.echo_log = false;
    std::string error;
    game_ = GameWindow::Open(c, &error);
    EXPECT_TRUE(game_) << error;
    return *game_;
  }
  void Load() {
    std::string error;
    ASSERT_TRUE(game_->LoadScene("SampleScene", &error)) << error;
  }
  platform::Scene& Scene() { return *game_->engine().scene(); }
  // Closes the help panel a first start shows over everything, as the player would.
  void CloseHelp() {
    Frames(2);
    if (GameObject* close = ControlFor("Help", 1)) Click(*close);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      game_->PumpEvents();
      game_->Step(kStep);
    }
  }

  // A real left-button event at canvas point (x, y), through SDL's queue.
  void PushMouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(game_->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(std::lround(x));
    e.button.y = int(std::lround(y));
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Presses and lets go of a control's centre, one frame apart, as a quick click does.
  // `window_w`: the window's width when it is not the canvas's (its pixels are scaled from it).
  void Click(const GameObject& control, int window_w = int(kCanvasW)) {
    const ScreenBox b = ScreenLayout::BoxOf(control);
    const float k = float(window_w) / kCanvasW;
    PushMouse(SDL_MOUSEBUTTONDOWN, b.cx * k, b.cy * k);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, b.cx * k, b.cy * k);
    Frames(1);
  }
  // Opens a fresh game in a window `w` x `h`, past the help panel of a first start.
  void OpenPlaying(int w, int h) {
    Open(1, "", w, h);
    Load();
    Frames(2);
    if (GameObject* close = ControlFor("Help", 1)) Click(*close, w);
    Frames(5);
  }
  // A picture of the window as DIR/NAME-W.png when BOMBARD_SHOTS=DIR is set, and no label spilling.
  void LookAt(const std::string& name, int w) {
    std::string error;
    if (const char* shots = std::getenv("BOMBARD_SHOTS"); shots && *shots)
      EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/" + name + "-" + std::to_string(w) + ".png", &error)) << error;
    EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
  }
  // Presses and lets go of `key`, running `frame` (one frame when not given) after each.
  void PressKey(SDL_Keycode key, const std::function<void()>& frame = {}) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = key;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      SDL_PushEvent(&e);
      if (frame) frame();
      else Frames(1);
    }
  }

  // The visible control that opens the main-menu panel at `path`, or null.
  GameObject* MenuEntryFor(const char* path) {
    const std::vector<GameObject*>& menus = Scene().Find<UIManager>()->MainMenu;
    const auto at = std::find(menus.begin(), menus.end(), Scene().FindPath(path));
    return at == menus.end() ? nullptr : ControlFor("MainMenuOpen", int32_t(at - menus.begin()));
  }
  // The visible control whose tap calls `op` (with `arg` when given).
  GameObject* ControlFor(const std::string& op, std::optional<int32_t> arg = std::nullopt) {
    for (GameObject* o : Scene().Objects()) {
      if (!o->button || !o->visible()) continue;
      for (const auto& b : o->button->on_tap)
        if (b.op && b.op->name == op && (!arg || (std::holds_alternative<int32_t>(b.arg) && std::get<int32_t>(b.arg) == *arg)))
          return o;
    }
    return nullptr;
  }

  // Ends the recording at `record` (with its check of every stored value), finds each of `lines` in
  // it and replays it with the game's binary onto a fresh store, which must pass. Skipped without
  // the binary (ctest names it in BOMBARD_BIN).
  void ExpectRecordingReplays(const std::string& record, std::initializer_list<const char*> lines) {
    game_.reset();
    const char* bin = std::getenv("BOMBARD_BIN");
    if (!bin || !*bin) return;
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* line : lines) EXPECT_NE(text.str().find(line), std::string::npos) << "the recording lacks " << line;
    std::string output;
    EXPECT_EQ(Replay(bin, record, (dir_ / "replay.db").string(), &output), 0) << output;
  }

  // Bombs on the field now.
  int Bombs() {
    int n = 0;
    for (GameObject* o : Scene().Objects()) n += o->tag == "bomb";
    return n;
  }

  struct Frame {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
  };
  Frame Draw() {
    Frame f;
    EXPECT_TRUE(game_->ReadFrame(&f.pixels, &f.w, &f.h)) << SDL_GetError();
    return f;
  }
  static double Luma(uint32_t p) { return 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255); }
  // Spread of brightness over the frame: a blank or single-colour frame has none.
  static double Variance(const Frame& f) {
    double sum = 0, sq = 0;
    for (uint32_t p : f.pixels) sum += Luma(p), sq += Luma(p) * Luma(p);
    const double n = double(f.pixels.size());
    return n ? sq / n - (sum / n) * (sum / n) : 0;
  }
  // Mean brightness difference of two frames inside a canvas box.
  static double Difference(const Frame& a, const Frame& b, const ScreenBox& box) {
    double d = 0;
    int n = 0;
    for (int y = std::max(0, int(box.top())); y < std::min(a.h, int(box.top() + box.h)); ++y)
      for (int x = std::max(0, int(box.left())); x < std::min(a.w, int(box.left() + box.w)); ++x, ++n)
        d += std::fabs(Luma(a.pixels[size_t(y) * a.w + x]) - Luma(b.pixels[size_t(y) * b.w + x]));
    return n ? d / n : 0;
  }

  static ScreenBox WholeCanvas() {
    ScreenBox b;
    b.cx = kCanvasW / 2, b.cy = kCanvasH / 2, b.w = kCanvasW, b.h = kCanvasH;
    return b;
  }

  // Every label the last drawing laid out that spills out of its box, or that had to shrink below
  // what stays readable in the default window (12 canvas pixels are 7 window pixels there).
  static constexpr int kLegible = 12;
  std::vector<std::string> Overflowing() {
    std::vector<std::string> out;
    for (const auto& l : game_->renderer().labels())
      if (!l.fit.fits || (l.fit.size < kLegible && l.fit.size < l.asked))
        out.push_back(l.object->Path() + " \"" + l.object->label->text + "\" in " + std::to_string(int(l.box_w)) + "x" +
                      std::to_string(int(l.box_h)) + " needs " + std::to_string(l.fit.width) + "x" +
                      std::to_string(l.fit.height) + " at size " + std::to_string(l.fit.size));
    return out;
  }

  fs::path dir_;
  std::unique_ptr<GameWindow> game_;
};

// The colour of a control's face, sampled beside its label.
inline uint32_t FaceColour(const std::vector<uint32_t>& pixels, int w, const ScreenBox& b) {
  return pixels[size_t(b.cy) * w + size_t(b.left() + std::max(6.0f, b.w * 0.1f))];
}
inline int Channel(uint32_t p, int shift) { return int((p >> shift) & 255); }

// A real SDL text event: typed (committed) text, or a composition still being put together.
inline void PushText(Uint32 type, const std::string& text) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_TEXTINPUT) SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
  else SDL_strlcpy(e.edit.text, text.c_str(), sizeof e.edit.text);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace bombard::frontend
