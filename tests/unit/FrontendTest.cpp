// The desktop front end on SDL's offscreen driver: what the player sees (every screen drawn, every
// picture painted, no label spilling out of its box), real mouse events reaching the game, and a
// recorded session that replays to the same stored state. Plus the pure parts: markup, hit-testing,
// text fitting and the synthesised clips.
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
namespace {

namespace fs = std::filesystem;
using platform::GameObject;

constexpr float kStep = 1.0f / 60.0f;

// Replays a recorded session with the game's binary onto store `replay`; its exit status, and
// what it printed in `output`.
int Replay(const std::string& bin, const std::string& record, const std::string& replay, std::string* output) {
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
  void Click(const GameObject& control) {
    const ScreenBox b = ScreenLayout::BoxOf(control);
    PushMouse(SDL_MOUSEBUTTONDOWN, b.cx, b.cy);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, b.cx, b.cy);
    Frames(1);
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


TEST_F(FrontendTest, GameSceneAndEveryScreenAreDrawn) {
  Open();
  Load();
  CloseHelp();
  Frames(120);
  const Frame field = Draw();
  EXPECT_EQ(field.w, int(kCanvasW));
  EXPECT_EQ(field.h, int(kCanvasH));
  EXPECT_GT(Variance(field), 400) << "the game screen is (nearly) one colour";
  EXPECT_GT(game_->renderer().drawn(), 20u);

  // The menu screens, as the main menu's and the sub-menu's entries open them.
  const UIManager* shell = Scene().Find<UIManager>();
  ASSERT_TRUE(shell);
  for (int i = 0; i < int(shell->MainMenu.size()); ++i) {
    SCOPED_TRACE("menu " + std::to_string(i));
    GameObject* entry = ControlFor("MainMenuOpen", i);
    ASSERT_TRUE(entry) << "no visible control opens menu " << i;
    Click(*entry);
    // The screen that opened: a child of Canvas/Menu that is visible now.
    GameObject* menu = Scene().FindPath("Canvas/Menu");
    ASSERT_TRUE(menu);
    GameObject* shown = nullptr;
    for (GameObject* c : menu->children())
      if (c->visible()) shown = c;
    ASSERT_TRUE(shown) << "the click on " << entry->Path() << " showed no screen";
    Frames(2);
    const Frame screen = Draw();
    EXPECT_GT(Variance(screen), 400);
    ScreenBox box = ScreenLayout::BoxOf(*shown);
    if (box.w <= 0 || box.h <= 0) box = WholeCanvas();  // a screen without a box of its own
    EXPECT_GT(Difference(field, screen, box), 5) << shown->Path() << " looks the same as the field";
    EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
    Click(*entry);  // a second click closes every panel
    EXPECT_FALSE(shown->visible()) << shown->Path() << " stayed open";
  }

  // The back key brings the quit dialog, drawn over the game.
  const Frame before = Draw();
  std::set<GameObject*> was;
  for (GameObject* o : Scene().Objects())
    if (o->visible()) was.insert(o);
  PressKey(SDLK_ESCAPE);
  Frames(2);
  GameObject* dialog = nullptr;
  for (GameObject* o : Scene().Objects())
    if (o->visible() && !was.count(o) && (!dialog || o->width * o->height > dialog->width * dialog->height)) dialog = o;
  ASSERT_TRUE(dialog) << "the back key showed nothing";
  const Frame after = Draw();
  EXPECT_GT(Difference(before, after, ScreenLayout::BoxOf(*dialog)), 5)
      << dialog->Path() << " is shown but hidden behind what is drawn after it";
}

TEST_F(FrontendTest, EveryPictureTheGameNamesIsPainted) {
  Open();
  for (const std::string& name : ArtBook::GameNames()) EXPECT_TRUE(game_->art().Has(name)) << name;
  Load();
  // Pictures named by the scene's objects and by every template a behaviour can place.
  std::set<std::string> named;
  std::set<const platform::Template*> templates;
  for (GameObject* o : Scene().Objects()) {
    if (o->image && !o->image->picture.empty()) named.insert(o->image->picture);
    for (const auto& b : o->behaviours())
      for (const platform::FieldInfo& f : b->Type().fields) {
        if (f.kind == platform::FieldKind::Template) templates.insert(*static_cast<platform::Template**>(f.addr(*b)));
        if (f.kind == platform::FieldKind::TemplateList)
          for (platform::Template* t : *static_cast<std::vector<platform::Template*>*>(f.addr(*b))) templates.insert(t);
      }
  }
  templates.erase(nullptr);
  EXPECT_GT(templates.size(), 40u) << "the monsters alone are 80 templates";
  for (const platform::Template* t : templates)
    for (GameObject* o : t->Objects())
      if (o->image && !o->image->picture.empty()) named.insert(o->image->picture);
  for (const std::string& name : named) EXPECT_TRUE(game_->art().Has(name)) << "no picture \"" << name << "\"";
  // And what the game asks for while it plays (the backdrop, a boss, the drone).
  Frames(300);
  Draw();
  EXPECT_TRUE(game_->renderer().missing().empty()) << ::testing::PrintToString(game_->renderer().missing());
}

TEST_F(FrontendTest, NoLabelOverflowsAtTheLongestTexts) {
  Open();
  // The widest amounts the formatter gives (two groups with the largest units) on every display
  // and upgrade line, and the longest levels and percentages.
  platform::SettingsStore& s = game_->store();
  const float amount = 9.9999e31f;
  for (const char* k : {"Gold", "Cash", "Coin", "DamagePrice", "CriticalPrice", "CriticalperPrice", "FeverPrice", "Drone_Price",
                        "Drone_CriticalPrice", "Drone_CriticalperPrice", "Damage", "NextDamage", "Drone_Attack",
                        "Next_Drone_Attack"})
    s.SetFloat(k, amount);
  for (const char* k : {"DamageLevel", "CriticalLevel", "CriticalperLevel", "Drone_Level", "Drone_CriticalLevel",
                        "Drone_CriticalperLevel"})
    s.SetFloat(k, 99999999.0f);
  s.SetFloat("FeverLevel", 949);
  for (const char* k : {"Critical", "NextCritical", "Drone_Critical", "Drone_NextCritical"}) s.SetFloat(k, 99999.99f);
  for (const char* k : {"Criticalper", "Drone_Criticalper", "Fever"}) s.SetFloat(k, 99.99f);
  for (const char* k : {"NextCriticalper", "Drone_NextCriticalper", "NextFever"}) s.SetFloat(k, 99.98f);
  s.SetFloat("Drone_Check", 1);
  s.SetFloat("Drone_Num", 9);
  // Everything owned and every map open, so names and counts show instead of question marks.
  for (int i = 0; i < 15; ++i) s.SetFloat("Bomb" + std::to_string(i), 9999);
  for (int i = 0; i < 10; ++i) s.SetFloat("Airplane" + std::to_string(i), 9999);
  for (int i = 0; i < 24; ++i) s.SetFloat("Relic" + std::to_string(i), 20);
  for (int i = 0; i < 40; ++i) s.SetFloat("First_Boss" + std::to_string(i), 1);
  s.SetFloat("boss_Clear", 40);
  s.SetFloat("Monster_Num", 39);
  Load();
  CloseHelp();
  Frames(90);
  Draw();
  EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
  // The menu screens, as the main menu's and the sub-menu's entries open them.
  const UIManager* shell = Scene().Find<UIManager>();
  ASSERT_TRUE(shell);
  for (int i = 0; i < int(shell->MainMenu.size()); ++i) {
    SCOPED_TRACE("menu " + std::to_string(i));
    GameObject* entry = ControlFor("MainMenuOpen", i);
    ASSERT_TRUE(entry);
    Click(*entry);
    Frames(2);
    Draw();
    EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
    Click(*entry);
  }
  EXPECT_GT(game_->renderer().labels().size(), 10u) << "the labels were not laid out";
}

TEST_F(FrontendTest, TheScreenStaysAwakeOnceTheGameAsksAndProblemsAreLogged) {
  Open();
  Frames(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "no scene has asked to keep the screen awake yet";
  Load();
  Frames(1);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the main menu keeps the screen awake at start-up";
  game_->app().SetSleepTimeout(30);
  Frames(1);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  Scene().calls().Once(Scene().Find<DataController>(), "Nothing", 0);
  Frames(1);
  const auto& log = game_->app().LogLines();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.rfind("problem: timed call Nothing on DataController", 0) == 0; }),
            log.end());
  EXPECT_TRUE(Scene().problems().empty());
}

TEST_F(FrontendTest, MouseOnTheAttackControlDropsBombsAndEarnsGold) {
  Open();
  Load();
  CloseHelp();
  Frames(30);
  GameObject* attack = ControlFor("launch_bomb");
  ASSERT_TRUE(attack) << "no visible control drops a bomb";
  const float gold = game_->store().GetFloat("Gold", 0);
  bool fell = false;
  for (int click = 0; click < 240 && game_->store().GetFloat("Gold", 0) <= gold; ++click) {
    Click(*attack);
    // A bomb of this click: it must move down the screen.
    for (GameObject* o : Scene().Objects())
      if (o->tag == "bomb" && !fell) {
        const uint64_t id = o->id();
        const float y0 = o->WorldPosition().y;
        Frames(6);
        if (GameObject* still = Scene().ById(id)) fell = still->WorldPosition().y < y0;
        else fell = true;  // it already hit something
        break;
      }
    Frames(10);
  }
  EXPECT_TRUE(fell) << "no bomb fell after clicks on " << attack->Path();
  EXPECT_GT(game_->store().GetFloat("Gold", 0), gold) << "clicking the attack control earned no gold";
}

// The draw and relic screens and the draw windows, reached by clicks as a player would: each is
// drawn (not blank, not the screen behind it), every label fits, and the drawn item's picture shows.
// With BOMBARD_SHOT_DIR set, each is also written there as a PNG to look at.
TEST_F(FrontendTest, DrawScreensAndWindowsAreDrawnAndFit) {
  Open();
  platform::SettingsStore& s = game_->store();
  s.SetFloat("Cash", 9.9999e31f);
  s.SetFloat("Coin", 9.9999e31f);
  for (int i = 0; i < 24; ++i) s.SetFloat("Relic" + std::to_string(i), float(i % 21));
  Load();
  CloseHelp();
  Frames(30);
  const char* shots = std::getenv("BOMBARD_SHOT_DIR");
  Frame before = Draw();
  auto check = [&](const char* what, const char* window) {
    SCOPED_TRACE(what);
    Frames(2);
    const Frame now = Draw();
    GameObject* o = Scene().FindPath(window);
    ASSERT_TRUE(o) << window;
    EXPECT_TRUE(o->visible()) << window << " did not open";
    EXPECT_GT(Variance(now), 400) << what << " is (nearly) one colour";
    EXPECT_GT(Difference(before, now, ScreenLayout::BoxOf(*o)), 5) << what << " looks the same as what was there before";
    EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
    std::string error;
    if (shots) EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/" + what + ".png", &error)) << error;
    before = now;
  };
  auto click = [&](const std::string& op, std::optional<int32_t> arg = std::nullopt) {
    GameObject* c = ControlFor(op, arg);
    ASSERT_TRUE(c) << "no visible control calls " << op;
    Click(*c);
  };
  click("MainMenuOpen", 3);
  check("draw-screen", "Canvas/Menu/Gotcha");
  click("Bomb_1_Choice");
  Frames(40);  // past the flourish
  check("draw-one-bomb", "Canvas/DrawWindows/One");
  click("retry");
  click("Exit");
  before = Draw();
  click("AirPlane_1_Choice");
  Frames(40);
  check("draw-one-airplane", "Canvas/DrawWindows/One");
  click("Exit");
  before = Draw();
  click("Bomb_10_Choice");
  Frames(130);  // the slots are revealed after 2 s
  check("draw-eleven-bombs", "Canvas/DrawWindows/Eleven");
  EXPECT_TRUE(Scene().FindPath("Canvas/DrawWindows/Eleven/Card/Slot10/Name")->visible());
  click("Exit");
  before = Draw();
  click("Airplane_10_Choice");
  Frames(130);
  check("draw-eleven-airplanes", "Canvas/DrawWindows/Eleven");
  click("Exit");
  before = Draw();
  click("ProbabilityWindow", 0);
  check("draw-odds", "Canvas/DrawWindows/Odds");
  click("ProbabilityWindow", 1);
  before = Draw();
  click("Relic_1_Choice");
  Frames(40);
  check("draw-one-relic", "Canvas/DrawWindows/One");
  click("Exit");
  click("MainMenuOpen", 3);  // closes the draw screen
  before = Draw();
  click("MainMenuOpen", 4);
  check("relic-screen", "Canvas/Menu/Relic");
}

// The window draws again only the parts of the canvas where something drawn changed. Frame after
// frame of a recorded session (attacks, every menu screen opened and closed, the quit dialog), at
// the canvas's own size and in the smaller first window, on the window's own pixels and on a canvas
// texture (as a GPU draws), that gives the very pixels of drawing the whole scene afresh.
TEST_F(FrontendTest, DrawingOnlyWhatChangedGivesTheWholeRedrawsPixels) {
  struct Case {
    int w, h;
    bool texture;
  };
  for (const auto& [w, h, texture] : {Case{720, 1280, false}, Case{486, 864, false}, Case{486, 864, true}}) {
    const std::string name = std::to_string(w) + "x" + std::to_string(h) + (texture ? "-texture" : "");
    SCOPED_TRACE(name);
    game_.reset();
    Open(7, (dir_ / ("session-" + name + ".scn")).string(), w, h, texture);
    game_->store().SetFloat("Cash", 1e6f);
    Load();
    CloseHelp();
    int64_t frames = 0, redrawn = 0, differing = 0;
    std::string first_difference;
    auto frame = [&] {
      game_->PumpEvents();
      game_->Step(kStep);
      std::vector<uint32_t> drawn, whole;
      int fw = 0, fh = 0;
      ASSERT_TRUE(game_->ReadFrameAndWholeRedraw(&drawn, &whole, &fw, &fh)) << SDL_GetError();
      ASSERT_EQ(fw, w);
      ASSERT_EQ(fh, h);
      ++frames;
      redrawn += game_->renderer().redrawn_pixels();
      for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != whole[i]) {
          if (first_difference.empty())
            first_difference = "frame " + std::to_string(frames) + " at " + std::to_string(i % w) + "," +
                               std::to_string(i / w);
          ++differing;
          break;
        }
    };
    auto tap = [&](GameObject* control) {
      ASSERT_TRUE(control);
      const ScreenBox b = ScreenLayout::BoxOf(*control);
      game_->pointer().Down(-1, b.cx, b.cy);
      frame();
      game_->pointer().Up(-1, b.cx, b.cy);
      frame();
    };
    auto attack = [&](int presses) {
      for (int i = 0; i < presses; ++i) {
        tap(ControlFor("launch_bomb"));
        for (int f = 0; f < 6; ++f) frame();
      }
    };
    frame();  // drawn whole: the first frame of the canvas
    attack(6);
    const int64_t attack_frames = frames, attack_redrawn = redrawn;
    for (int32_t menu = 0; menu < int32_t(Scene().Find<UIManager>()->MainMenu.size()); ++menu) {
      GameObject* entry = ControlFor("MainMenuOpen", menu);
      if (!entry) continue;
      tap(entry);
      attack(1);
      tap(ControlFor("MainMenuOpen", menu));
    }
    tap(ControlFor("MainMenuOpen", 3));  // the draw screen, and eleven bombs drawn
    tap(ControlFor("Bomb_10_Choice"));
    for (int f = 0; f < 125; ++f) frame();  // the eleven slots are shown after 2 s
    tap(ControlFor("Exit"));
    tap(ControlFor("MainMenuOpen", 3));
    auto back = [&] { PressKey(SDLK_ESCAPE, frame); };
    back();  // the quit dialog over the field
    EXPECT_TRUE(Scene().FindPath("Canvas/Dialogs/QuitDialog")->visible());
    attack(2);
    back();
    attack(2);
    EXPECT_EQ(differing, 0) << "first at " << first_difference << " of " << frames << " frames";
    // And it did draw less: while attacking, a small part of the canvas changes each frame.
    EXPECT_LT(double(attack_redrawn), 0.5 * double(attack_frames) * w * h);
    std::string error;
    EXPECT_TRUE(game_->FinishRecording(&error)) << error;
  }
}

TEST_F(FrontendTest, RecordedSessionReplaysToTheSameStore) {
  const char* bin = std::getenv("BOMBARD_BIN");
  if (!bin || !*bin) GTEST_SKIP() << "BOMBARD_BIN (the game's binary) is not set; ctest sets it";
  const std::string record = (dir_ / "session.scn").string();
  Open(12345, record);
  Load();
  CloseHelp();
  Frames(20);
  GameObject* attack = ControlFor("launch_bomb");
  ASSERT_TRUE(attack);
  for (int i = 0; i < 40; ++i) {
    Click(*attack);
    Frames(i % 7 + 3);  // uneven rhythm
  }
  if (GameObject* entry = ControlFor("MainMenuOpen", 0)) Click(*entry);
  Frames(30);
  game_->Step(1.0f / 30);  // a slow frame
  PressKey(SDLK_ESCAPE);
  Frames(10);
  std::map<std::string, double> recorded;
  for (const std::string& k : game_->store().PresentKeys()) recorded[k] = DataController::ReadAsGame(game_->store(), k);
  EXPECT_GT(recorded["Gold"], 0) << "the session earned nothing, so the check below proves little";
  game_.reset();  // ends the recording

  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* line : {"seed 12345", "start SampleScene", "tap ", "press ", "frametime 0.0333333", "expect store Gold == "})
    EXPECT_NE(text.str().find(line), std::string::npos) << "the recording lacks \"" << line << "\"";

  const std::string replay = (dir_ / "replay.db").string();
  std::string output;
  EXPECT_EQ(Replay(bin, record, replay, &output), 0) << output;

  std::string error;
  auto store = platform::SettingsStore::Open(replay, &error);
  ASSERT_TRUE(store) << error;
  std::map<std::string, double> replayed;
  for (const std::string& k : store->PresentKeys()) replayed[k] = DataController::ReadAsGame(*store, k);
  EXPECT_EQ(replayed, recorded);
}

TEST_F(FrontendTest, AStoreThatCannotBeReadStopsTheStartAndIsLeftAsItWas) {
  const fs::path store = dir_ / "progress.db";
  const std::string bytes = "these are not the player's saved games";
  std::ofstream(store, std::ios::binary) << bytes;
  FrontendConfig c;
  c.store_path = store.string();
  c.offscreen = true;
  c.echo_log = false;
  std::string error;
  GameWindow::Failure failure = GameWindow::Failure::None;
  EXPECT_FALSE(GameWindow::Open(c, &error, &failure));
  EXPECT_EQ(failure, GameWindow::Failure::Store);
  EXPECT_NE(error.find(store.string()), std::string::npos) << error;
  std::ifstream in(store, std::ios::binary);
  std::stringstream now;
  now << in.rdbuf();
  EXPECT_EQ(now.str(), bytes);
}

// The window as the player meets it: faces in the colours the scene gives them, locks and covers
// beside the labels they guard, the attack on the keyboard, and a window that rests when hidden.

// The colour of a control's face, sampled beside its label.
static uint32_t FaceColour(const std::vector<uint32_t>& pixels, int w, const ScreenBox& b) {
  return pixels[size_t(b.cy) * w + size_t(b.left() + std::max(6.0f, b.w * 0.1f))];
}
static int Channel(uint32_t p, int shift) { return int((p >> shift) & 255); }

TEST_F(FrontendTest, FacesTakeTheTintTheSceneGivesAndSlotsNotOwnedLookUnavailable) {
  Open();
  Load();
  CloseHelp();
  Frames(30);
  struct Case {
    const char* op;
    int32_t arg;
    int menu;  // the menu to open first, -1 none
    platform::Color tint;
    bool grey;  // drawn as unavailable
  } cases[] = {
      {"launch_bomb", -1, -1, {0xd9, 0x44, 0x3a, 255}, false},
      {"StartFever", -1, -1, {0xff, 0x8a, 0x1c, 255}, false},
      {"Select_bomb", 0, 1, {0x3f, 0x7f, 0xd9, 255}, false},    // the first bomb is owned
      {"synthesis_bomb", 0, 1, {0x8a, 0x4f, 0xd9, 255}, false},
      {"Select_bomb", 3, 1, {}, true},                          // a "???" slot
      {"synthesis_bomb", 3, 1, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.arg));
    if (c.menu >= 0 && !ControlFor(c.op, c.arg)) Click(*ControlFor("MainMenuOpen", c.menu));
    GameObject* control = c.arg >= 0 ? ControlFor(c.op, c.arg) : ControlFor(c.op);
    ASSERT_TRUE(control);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(game_->ReadFrame(&pixels, &w, &h));
    const uint32_t p = FaceColour(pixels, w, ScreenLayout::BoxOf(*control));
    const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    if (c.grey) {
      EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 12) << std::hex << p;
      EXPECT_LT(r + g + b, 3 * 140) << std::hex << p;
      continue;
    }
    // Within a fifth of the tint on every channel: lit from above, darker below, but that colour.
    for (auto [got, want] : {std::pair{r, int(c.tint.r)}, {g, int(c.tint.g)}, {b, int(c.tint.b)}})
      EXPECT_NEAR(got, want, 0.2 * 255) << std::hex << p << " for tint " << c.tint.Hex();
  }
}

TEST_F(FrontendTest, LocksAndCoversStandClearOfTheLabelsTheyGuard) {
  Open();
  game_->store().SetFloat("Monster_Count", 20);  // the boss can be called: its control shows
  Load();
  CloseHelp();
  Click(*ControlFor("MainMenuOpen", 0));  // the upgrade screen, drone lines covered
  auto inside = [](const ScreenBox& c, const ScreenBox& g) {
    return c.left() >= g.left() && c.top() >= g.top() && c.left() + c.w <= g.left() + g.w && c.top() + c.h <= g.top() + g.h;
  };
  // Shows the covers at `paths`, draws, and checks every lock icon and cover against every label.
  auto check = [&](std::vector<std::string> paths, size_t at_least) {
    SCOPED_TRACE(paths.front());
    std::vector<GameObject*> covers;
    for (const std::string& path : paths) {
      GameObject* o = Scene().FindPath(path);
      ASSERT_TRUE(o) << path;
      o->SetActive(true);
      covers.push_back(o);
    }
    Frames(2);
    Draw();
    std::vector<GameObject*> order;
    ScreenLayout::DrawOrder(Scene(), &order);
    std::map<const GameObject*, size_t> drawn_at;
    for (size_t i = 0; i < order.size(); ++i) drawn_at[order[i]] = i;
    struct Guard {
      GameObject* o;
      ScreenBox box;
      bool icon;
    };
    std::vector<Guard> guards;
    for (GameObject* o : order)
      if (o->image && o->image->picture == "Lock") guards.push_back({o, ScreenLayout::BoxOf(*o), true});
    for (GameObject* c : covers) guards.push_back({c, ScreenLayout::BoxOf(*c), false});
    EXPECT_GE(guards.size(), at_least);
    int labels = 0;
    for (const auto& l : game_->renderer().labels()) {
      if (l.object->label->text.empty()) continue;
      ++labels;
      const ScreenBox box = ScreenLayout::BoxOf(*l.object);
      // Where the text itself lands in its box.
      const float tw = float(l.fit.width), th = float(l.fit.height);
      const float x0 =
          l.object->label->align < 0 ? box.left() : l.object->label->align > 0 ? box.left() + box.w - tw : box.cx - tw / 2;
      const float y0 = box.cy - th / 2;
      const GameObject* control = l.object;
      while (control && !control->button) control = control->parent();
      const ScreenBox cbox = control ? ScreenLayout::BoxOf(*control) : ScreenBox{};
      // Under a (nearly) opaque cover that hides its control whole, a label is meant to be hidden.
      bool hidden = false;
      for (const Guard& g : guards)
        hidden = hidden || (control && !g.icon && g.o->image && g.o->image->color.a >= 224 &&
                            drawn_at[g.o] > drawn_at[l.object] && inside(cbox, g.box));
      if (hidden) continue;
      for (const Guard& g : guards) {
        if (drawn_at[g.o] < drawn_at[l.object]) continue;  // the text is drawn over it
        bool own = false;                                   // a cover's own text sits on it
        for (const GameObject* a = l.object; a && !own; a = a->parent()) own = a == g.o;
        if (own) continue;
        // A see-through cover may lie over the control it covers whole; a lock icon never over text.
        if (!g.icon && control && inside(cbox, g.box)) continue;
        const ScreenBox& b = g.box;
        const bool overlap = x0 < b.left() + b.w && b.left() < x0 + tw && y0 < b.top() + b.h && b.top() < y0 + th;
        EXPECT_FALSE(overlap) << g.o->Path() << " lies over the text \"" << l.object->label->text << "\" of "
                              << l.object->Path();
      }
    }
    EXPECT_GT(labels, 20);
    for (GameObject* c : covers) c->SetActive(false);
  };
  GameObject* drone_covers = Scene().FindPath("Canvas/Menu/Strengthen/DroneLocks");
  ASSERT_TRUE(drone_covers);
  std::vector<std::string> overlays = {"Canvas/Overlays/HideBattle", "Canvas/Overlays/HideAutoClick",
                                       "Canvas/Overlays/lockBoss2"};
  for (GameObject* c : drone_covers->children()) overlays.push_back(c->Path());
  check(overlays, 12);  // six covers, a lock on each
  // The map entry's cover lies over the map entry.
  const ScreenBox entry = ScreenLayout::BoxOf(*ControlFor("MainMenuOpen", 2));
  const ScreenBox cover = ScreenLayout::BoxOf(*Scene().FindPath("Canvas/Overlays/HideBattle"));
  EXPECT_TRUE(inside(entry, cover)) << "the map entry at " << entry.cx << "," << entry.cy << " is not under its cover";
  check({"Canvas/DungeonFrame/DungeonLock"}, 3);
}

TEST_F(FrontendTest, TheFightsNumbersAreWrittenBesideTheirBars) {
  Open();
  game_->store().SetFloat("Monster_Count", 20);  // the boss can be called
  Load();
  CloseHelp();
  Frames(5);
  // The text a readout named `name` shows, and what its bar's value should read as.
  auto readout = [&](const char* name) -> std::pair<std::string, std::string> {
    for (GameObject* o : Scene().Objects())
      if (BarReadout* r = o->visible() && o->name == name ? o->Get<BarReadout>() : nullptr)
        if (r->bar && r->bar->slider && o->label) return {o->label->text, BarReadout::Text(r->bar->slider->value, r->seconds)};
    return {"", "(none)"};
  };
  auto [hp, want_hp] = readout("Hp_Text");
  EXPECT_EQ(hp, want_hp) << "the monster's hit points are not on its bar";
  EXPECT_FALSE(hp.empty());
  GameObject* boss = ControlFor("Boss");
  ASSERT_TRUE(boss);
  Click(*boss);
  Frames(70);  // a second and more of the fight
  auto [seconds, want_seconds] = readout("Seconds");
  EXPECT_EQ(seconds, want_seconds);
  EXPECT_TRUE(seconds == "29초" || seconds == "28초") << seconds;
}

TEST_F(FrontendTest, SpaceAndEnterPressTheAttackControlUnlessSomethingCoversIt) {
  Open();
  Load();
  Frames(2);
  PressKey(SDLK_SPACE);  // the first start's help covers the field
  Frames(2);
  EXPECT_EQ(Bombs(), 0);
  CloseHelp();
  for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN}) {
    Frames(90);  // armed again
    const int before = Bombs();
    PressKey(key);
    EXPECT_GT(Bombs(), before) << SDL_GetKeyName(key);
  }
}

// Held down, the mouse or Space fires on at the launcher's pace (0.5 s with the first airplane) and
// stops when let go; a quick click is one bomb. Counted on the fever gauge, which takes 0.005 a bomb.
TEST_F(FrontendTest, HoldingTheMouseOrSpaceFiresAtTheLaunchersPace) {
  Open();
  Load();
  CloseHelp();
  Frames(40);
  GameObject* attack = ControlFor("launch_bomb");
  GameObject* gauge = Scene().FindPath("Canvas/Launcher/FeverGauge/Fill");
  ASSERT_TRUE(attack && gauge && gauge->image);
  auto bombs_so_far = [&] { return int(std::lround(gauge->image->fill / 0.005f)); };
  Click(*attack);
  EXPECT_EQ(bombs_so_far(), 1);
  Frames(40);
  const ScreenBox b = ScreenLayout::BoxOf(*attack);
  PushMouse(SDL_MOUSEBUTTONDOWN, b.cx, b.cy);
  Frames(int(2.1f / kStep));
  PushMouse(SDL_MOUSEBUTTONUP, b.cx, b.cy);
  Frames(60);
  EXPECT_EQ(bombs_so_far(), 1 + 5) << "2.1 s held: a bomb as the press becomes a hold, then one per arming";
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  Frames(int(1.1f / kStep));
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  Frames(60);
  EXPECT_GE(bombs_so_far(), 6 + 2) << "Space held 1.1 s";
  EXPECT_LE(bombs_so_far(), 6 + 3);
}

// With any menu panel open the attack stays at hand: a control that drops bombs is drawn where a
// click reaches it (the panel's compact one), a click on it drops a bomb, Space drops one too, and
// the open panel's entry is marked on the menu bar. BOMBARD_SHOTS=DIR keeps a picture of each.
TEST_F(FrontendTest, EveryMenuPanelLeavesTheAttackAtHandAndMarksItsEntry) {
  Open();
  Load();
  CloseHelp();
  Frames(30);
  // The attack controls a finger reaches now, as the window hit-tests.
  auto reachable = [&] {
    std::vector<GameObject*> out;
    for (GameObject* o : Scene().Objects()) {
      if (!o->button || !o->visible()) continue;
      for (const auto& b : o->button->on_tap)
        if (b.op && b.op->name == "launch_bomb") {
          const ScreenBox box = ScreenLayout::BoxOf(*o);
          if (ScreenLayout::ControlAt(Scene(), box.cx, box.cy) == o) out.push_back(o);
        }
    }
    return out;
  };
  const UIManager* shell = Scene().Find<UIManager>();
  ASSERT_TRUE(shell);
  GameObject* field_attack = Scene().FindPath("Canvas/Launcher/Attack");
  ASSERT_TRUE(field_attack);
  const char* shots = std::getenv("BOMBARD_SHOTS");
  struct Screen {
    std::string name;
    GameObject* entry;
    GameObject* panel;
    std::string mark;  // the entry's mark
  };
  std::vector<Screen> screens;
  const char* marks[] = {"Canvas/Shell/MainMenuBar/Strengthen/Open", "Canvas/Shell/MainMenuBar/Equipment/Open",
                         "Canvas/Shell/MainMenuBar/Battle/Open",     "Canvas/Shell/MainMenuBar/Gotcha/Open",
                         "Canvas/Shell/MainMenuBar/Relic/Open",      "Canvas/RewardsHud/MissionEntry/Open",
                         "Canvas/RewardsHud/ShopEntry/Open",         "Canvas/Shell/SubMenu/SettingButton/Open"};
  for (int i = 0; i < int(shell->MainMenu.size()); ++i)
    screens.push_back({"panel" + std::to_string(i), ControlFor("MainMenuOpen", i), shell->MainMenu[size_t(i)], marks[i]});
  screens.push_back({"buffs", ControlFor("Open"), Scene().FindPath("Canvas/AdBuff"), "Canvas/RewardsHud/BuffEntry/Open"});
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.entry && s.panel);
    Click(*s.entry);
    ASSERT_TRUE(s.panel->visible());
    Frames(40);  // armed again
    const std::vector<GameObject*> at_hand = reachable();
    ASSERT_EQ(at_hand.size(), 1u) << "no attack control (or more than one) within reach over " << s.panel->Path();
    EXPECT_NE(at_hand[0], field_attack) << "the panel leaves the battle screen's own control uncovered";
    GameObject* mark = Scene().FindPath(s.mark);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->visible()) << "the open panel's entry is not marked";
    if (shots && *shots) {
      std::string error;
      EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/attack-" + s.name + ".png", &error)) << error;
    }
    EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
    int before = Bombs();
    Click(*at_hand[0]);
    EXPECT_GT(Bombs(), before) << "a click on " << at_hand[0]->Path() << " dropped no bomb";
    Frames(40);
    before = Bombs();
    PressKey(SDLK_SPACE);
    EXPECT_GT(Bombs(), before) << "Space dropped no bomb over " << s.panel->Path();
    if (s.name == "buffs") Click(*ControlFor("Close"));
    else Click(*s.entry);
    EXPECT_FALSE(s.panel->visible());
    Frames(1);
    EXPECT_FALSE(mark->visible()) << "the mark stayed after the panel closed";
  }
  // With nothing open, the battle screen's own control is the one at hand.
  EXPECT_EQ(reachable(), std::vector<GameObject*>{field_attack});
}

TEST_F(FrontendTest, AHiddenWindowRunsNoFramesAndResumesWhereItWas) {
  Open();
  Load();
  CloseHelp();
  SDL_ShowWindow(game_->window());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(game_->Turn());
  game_->store().SetFloat("Gold", 4321);
  const double time = Scene().Time();
  const int64_t run = game_->frames_run(), drawn = game_->frames_drawn();
  SDL_HideWindow(game_->window());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(game_->Turn(40));
  EXPECT_TRUE(game_->paused());
  EXPECT_EQ(Scene().Time(), time);
  EXPECT_EQ(game_->frames_run(), run);
  EXPECT_EQ(game_->frames_drawn(), drawn);
  // Everything written is on disk while it rests: another reader of the file sees it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "progress.db").c_str(), &other), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM settings WHERE key = 'Gold'", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_double(q, 0), 4321);
  sqlite3_finalize(q);
  sqlite3_close(other);

  SDL_Delay(500);  // away for well over half a second in all
  SDL_ShowWindow(game_->window());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game_->Turn());
  EXPECT_FALSE(game_->paused());
  EXPECT_EQ(game_->frames_run(), run + 3);
  EXPECT_GT(game_->frames_drawn(), drawn) << "shown again, it is drawn again";
  EXPECT_GT(Scene().Time(), time);
  EXPECT_LT(Scene().Time(), time + 0.35) << "the time away was played";  // three frames, each at most 0.1 s
}

TEST_F(FrontendTest, DialogsStandAboveFieldEffectsAndDimWhatIsBehind) {
  Open();
  Load();
  CloseHelp();
  Frames(10);
  const Frame field = Draw();
  PressKey(SDLK_ESCAPE);  // the quit dialog
  Frames(2);
  GameObject* dialog = Scene().FindPath("Canvas/Dialogs/QuitDialog");
  ASSERT_TRUE(dialog && dialog->visible());
  const ScreenBox box = ScreenLayout::BoxOf(*dialog);
  const Frame plain = Draw();
  // An explosion placed on the field, as a bomb leaves one, right where the dialog stands.
  GameObject* blast = Scene().NewObject("Blast", nullptr);
  const platform::Vec3 at = dialog->WorldPosition();
  blast->local_position = {at.x, at.y, 0};
  blast->width = blast->height = 3;  // world units: 300 canvas pixels
  blast->image.emplace();
  blast->image->picture = "Explosion";
  const Frame blasted = Draw();
  EXPECT_LT(Difference(plain, blasted, box), 0.5) << "the explosion shows through the dialog";
  // Beside the dialog the field is dimmed.
  ScreenBox above = box;
  above.h = std::max(20.0f, box.top() - 100);
  above.cy = 90 + above.h / 2;
  double before = 0, now = 0;
  for (const Frame* f : {&field, &plain}) {
    double sum = 0;
    int n = 0;
    for (int y = int(above.top()); y < int(above.top() + above.h); ++y)
      for (int x = 0; x < f->w; x += 4, ++n) sum += Luma(f->pixels[size_t(y) * f->w + x]);
    (f == &field ? before : now) = sum / std::max(1, n);
  }
  EXPECT_LT(now, before * 0.7) << "the field behind the quit dialog is not dimmed";
  // And the finger reaches nothing behind it.
  GameObject* attack = ControlFor("launch_bomb");
  ASSERT_TRUE(attack);
  const ScreenBox a = ScreenLayout::BoxOf(*attack);
  if (!box.Contains(a.cx, a.cy)) EXPECT_EQ(ScreenLayout::ControlAt(Scene(), a.cx, a.cy), nullptr);
}

TEST(FrontendWindow, TheFirstWindowIsTheLargest9By16In85PercentOfTheDisplay) {
  struct Case {
    int usable_w, usable_h, w, h;
  } cases[] = {
      {1920, 1040, 495, 880}, {1280, 1024, 486, 864}, {3840, 2120, 1008, 1792},
      {800, 600, 405, 720},   // a small display still gets the smallest readable window
      {400, 2000, 405, 720},  // a narrow one too
      {0, 0, 405, 720},       // no display size known
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    GameWindow::DefaultWindowSize(c.usable_w, c.usable_h, &w, &h);
    EXPECT_EQ(w, c.w) << c.usable_w << "x" << c.usable_h;
    EXPECT_EQ(h, c.h) << c.usable_w << "x" << c.usable_h;
  }
}

// --- The pure parts ---

TEST(FrontendMarkup, ColourRunsAndBrokenTags) {
  const platform::Color w = platform::Color::White(), r{255, 0, 0, 255}, g{0, 255, 0, 255};
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, platform::Color>> runs;
  } cases[] = {
      {"plain", {{"plain", w}}},
      {"a<color=#ff0000>b</color>c", {{"a", w}, {"b", r}, {"c", w}}},
      {"<color=#ff0000>x<color=#00ff00>y</color>z</color>", {{"x", r}, {"y", g}, {"z", r}}},
      {"<color=red>9</color>", {{"9", r}}},
      {"<color=#zz>x</color>", {{"<color=#zz>x", w}}},  // not a colour: left as written
      {"x</color>y", {{"xy", w}}},                       // a stray closing tag is dropped
      {"<b>굵게</b>", {{"<b>굵게</b>", w}}},
  };
  for (const Case& c : cases) {
    const auto runs = ParseMarkup(c.text, w);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
      EXPECT_EQ(runs[i].color, c.runs[i].second) << c.text;
    }
  }
}

TEST(FrontendLayout, TopmostControlTakesTheFingerAndSmallOnesAreHitAt48) {
  platform::Services services;
  platform::Scene scene("t", services);
  GameObject* canvas = scene.NewObject("Canvas", nullptr);
  canvas->local_scale = {0.01f, 0.01f, 1};
  auto control = [&](const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* o = scene.NewObject(name, parent);
    o->local_position = {x, y, 0};
    o->width = w, o->height = h;
    o->button.emplace();
    return o;
  };
  GameObject* under = control("Under", canvas, 0, 0, 300, 300);
  GameObject* over = control("Over", canvas, 100, 0, 100, 100);   // drawn later: on top
  GameObject* tiny = control("Tiny", canvas, -300, 500, 20, 20);  // grows to 48x48
  GameObject* panel = scene.NewObject("Panel", canvas);           // a picture covering a corner
  panel->local_position = {-100, -100, 0};
  panel->width = panel->height = 100;
  panel->image.emplace();
  GameObject* icon = scene.NewObject("Icon", over);  // a picture inside a control
  icon->width = icon->height = 40;
  icon->image.emplace();
  // canvas point -> screen point: (x + 360, 640 - y)
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 - 50, 640), under);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 + 130, 640 + 30), over);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 + 100, 640), over) << "the icon belongs to its control";
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 - 100, 640 + 100), nullptr) << "the panel covers the control beneath";
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 60 + 22, 140 - 22), tiny);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 60 + 26, 140), nullptr);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 700, 20), nullptr);
  over->SetActive(false);
  EXPECT_EQ(ScreenLayout::ControlAt(scene, 360 + 130, 640 + 30), under) << "a hidden control takes no finger";
  const ScreenBox b = ScreenLayout::BoxOf(*over);
  EXPECT_FLOAT_EQ(b.cx, 460);
  EXPECT_FLOAT_EQ(b.cy, 640);
  EXPECT_FLOAT_EQ(b.w, 100);
}

TEST_F(FrontendTest, TextShrinksOrWrapsIntoItsBoxAndSaysWhenItCannot) {
  Open();
  TextRenderer& t = game_->text();
  const TextFit natural = t.Fit("골드가 부족합니다.", 32, 0, 0);
  EXPECT_EQ(natural.size, 32);
  EXPECT_EQ(natural.lines, 1);
  struct Case {
    std::string text;
    float size, w, h;
    bool fits;
    int lines;  // 0: any
  } cases[] = {
      {"골드가 부족합니다.", 32, float(natural.width), 40, true, 1},    // exactly wide enough
      {"골드가 부족합니다.", 32, natural.width * 0.85f, 40, true, 1},   // a little shrink, one line
      {"크리스탈이 부족합니다. 티켓이 부족합니다.", 32, 200, 120, true, 0},  // wraps into a tall box
      {"9999양 9999자", 40, 160, 40, true, 1},
      {"가나다라마바사아자차카타파하가나다라마바사", 32, 40, 10, false, 0},  // impossible
  };
  for (const Case& c : cases) {
    const TextFit f = t.Fit(c.text, c.size, c.w, c.h);
    EXPECT_EQ(f.fits, c.fits) << c.text << " in " << c.w << "x" << c.h;
    if (!c.fits) continue;
    EXPECT_LE(f.width, c.w + 0.5f) << c.text;
    EXPECT_LE(f.height, c.h + 0.5f) << c.text;
    if (c.lines) {
      EXPECT_EQ(f.lines, c.lines) << c.text;
    }
  }
}

TEST(FrontendSound, EveryClipIsMadeAndTheImpactsAreDistinct) {
  const int rate = 22050;
  std::vector<std::vector<float>> impacts;
  for (const std::string& name : SoundSynth::ClipNames()) {
    const std::vector<float> v = SoundSynth::Make(name, rate);
    ASSERT_GT(v.size(), size_t(rate / 50)) << name;
    float peak = 0;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_EQ(v, SoundSynth::Make(name, rate)) << name << " differs between two makings";
  }
  ASSERT_EQ(SoundSynth::ImpactNames().size(), 15u);
  for (const std::string& name : SoundSynth::ImpactNames()) impacts.push_back(SoundSynth::Make(name, rate));
  // No two impacts sound alike: their normalised correlation stays well below 1.
  for (size_t a = 0; a < impacts.size(); ++a)
    for (size_t b = a + 1; b < impacts.size(); ++b) {
      const size_t n = std::min(impacts[a].size(), impacts[b].size());
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < n; ++i) ab += impacts[a][i] * impacts[b][i], aa += impacts[a][i] * impacts[a][i], bb += impacts[b][i] * impacts[b][i];
      EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb), 0.9) << SoundSynth::ImpactNames()[a] << " and " << SoundSynth::ImpactNames()[b];
    }
  const std::vector<float> music = SoundSynth::Make("Music", rate);
  EXPECT_LT(std::fabs(music.front() - music.back()), 0.02f) << "the music loop clicks where it joins";
  EXPECT_TRUE(SoundSynth::Make("NoSuchClip", rate).empty());
}

TEST(FrontendRecording, NumbersReadBackAsTheSameSinglePrecisionValue) {
  for (float v : {0.0f, 1.0f, -3.0f, 1.0f / 60, 0.1f, 1e20f, 3.4028235e38f, 1.17549435e-38f, 9.9999e31f, 123456.7f}) {
    const std::string s = SessionRecorder::Number(v);
    EXPECT_EQ(s.find('+'), std::string::npos) << s;
    EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
  }
  EXPECT_EQ(SessionRecorder::Number(INFINITY), "");
}


// While saving fails the player reads it in a banner over the game, on every frame, until saving
// works again; the banner is gone then.
TEST_F(FrontendTest, ABannerSaysSoWhileProgressCannotBeSaved) {
  GameWindow& game = Open();
  Load();
  Frames(3);
  EXPECT_EQ(game.renderer().banner(), "");
  sqlite3* other = nullptr;  // another program holds the write lock
  ASSERT_EQ(sqlite3_open((dir_ / "progress.db").c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);  // the game may be writing just now
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  game.store().SetFloat("Gold", 123.0f);
  for (int i = 0; i < 200 && !game.store().SaveFailing(); ++i) {
    game.store().Flush();
    Frames(1);
  }
  ASSERT_TRUE(game.store().SaveFailing());
  Frames(1);
  EXPECT_NE(game.renderer().banner().find("저장할 수 없습니다"), std::string::npos) << game.renderer().banner();
  if (const char* shots = std::getenv("BOMBARD_SHOT_DIR")) {
    std::string shot_error;
    EXPECT_TRUE(game.Screenshot(std::string(shots) + "/save-failing-banner.png", &shot_error)) << shot_error;
  }
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(game.ReadFrame(&pixels, &w, &h));
  const uint32_t top = pixels[size_t(w) * size_t(h * 110 / 1280) + 4];  // just below the currency bar
  EXPECT_GT((top >> 16) & 0xff, 90u) << std::hex << top;
  EXPECT_LT((top >> 8) & 0xff, 50u) << std::hex << top;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  for (int i = 0; i < 200 && game.store().SaveFailing(); ++i) {
    game.store().Flush();
    Frames(1);
  }
  Frames(1);
  EXPECT_EQ(game.renderer().banner(), "");
  std::string error;
  EXPECT_TRUE(game.Close(&error)) << error;
}

// Keys are words of the scenario language: a key with a space or a quote is quoted, and a key with a
// newline (which could add lines of its own) is left out rather than written raw.
TEST(FrontendRecording, KeysAreQuotedAndNeverAddLines) {
  const fs::path dir = fs::temp_directory_path() / ("bombard-recorder-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  auto store = platform::SettingsStore::Open((dir / "progress.db").string(), &error);
  ASSERT_TRUE(store) << error;
  store->SetFloat("x\nexpect store Gold == 99", 1.0f);
  store->SetFloat("with space \"and quote\"", 2.0f);
  store->SetFloat("Gold", 3.0f);
  SessionRecorder rec;
  ASSERT_TRUE(rec.Open((dir / "s.scn").string(), &error)) << error;
  rec.Begin(1, *store, "SampleScene");
  ASSERT_TRUE(rec.Finish(*store, &error)) << error;
  std::ifstream in(dir / "s.scn");
  std::string line;
  int golds = 0, quoted = 0;
  while (std::getline(in, line)) {
    if (line.rfind("expect store Gold", 0) == 0) {
      ++golds;
      EXPECT_EQ(line, "expect store Gold == 3");
    }
    if (line.find("\"with space \\\"and quote\\\"\"") != std::string::npos) ++quoted;
  }
  EXPECT_EQ(golds, 1);
  EXPECT_EQ(quoted, 2) << "set at the start, checked at the end";
  store.reset();
  fs::remove_all(dir);
}


// The mission, shop and buff screens as a player reaches them: each drawn over the field, no label
// spilling out of its box, every shop page and the buff screen with its countdowns running.
// BOMBARD_SHOTS=DIR keeps a picture of each for a look by eye.
TEST_F(FrontendTest, RewardScreensAreDrawnAndReadable) {
  Open();
  platform::SettingsStore& s = game_->store();
  s.SetFloat("GoldTicket", 99999);
  s.SetFloat("DamageTicket", 99999);
  s.SetFloat("AutoTicket", 99999);
  s.SetFloat("boss_Clear", 40);
  s.SetFloat("Coin", 9.9999e31f);
  for (const char* k : {"Hunt", "Misson_Hunt", "PlayTime", "Misson_PlayTime", "Gotch", "Misson_Gotch"}) s.SetFloat(k, 99999999.0f);
  Load();
  CloseHelp();
  Frames(10);
  const Frame field = Draw();
  const char* shots = std::getenv("BOMBARD_SHOTS");
  auto look = [&](const std::string& what, const GameObject& screen) {
    SCOPED_TRACE(what);
    Frames(2);
    const Frame f = Draw();
    if (shots && *shots) {
      std::string error;
      game_->Screenshot(std::string(shots) + "/" + what + ".png", &error);
    }
    EXPECT_GT(Variance(f), 400);
    EXPECT_GT(Difference(field, f, ScreenLayout::BoxOf(screen)), 5) << screen.Path() << " looks the same as the field";
    EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
  };
  GameObject* missions = Scene().FindPath("Canvas/Menu/Achievements");
  GameObject* shop = Scene().FindPath("Canvas/Menu/Shop");
  GameObject* buffs = Scene().FindPath("Canvas/AdBuff");
  ASSERT_TRUE(missions && shop && buffs);

  GameObject* entry = ControlFor("MainMenuOpen", 5);
  ASSERT_TRUE(entry) << "no visible control opens the missions";
  Click(*entry);
  ASSERT_TRUE(missions->visible());
  look("missions", *missions);
  Click(*ControlFor("MainMenuOpen", 6));  // one panel open: the next entry closes all
  Click(*ControlFor("MainMenuOpen", 6));
  ASSERT_TRUE(shop->visible());
  for (int page = 0; page < 6; ++page) {
    GameObject* tab = ControlFor("next", page);
    ASSERT_TRUE(tab) << "no visible tab for shop page " << page;
    Click(*tab);
    look("shop" + std::to_string(page), *shop);
  }
  Click(*ControlFor("MainMenuClose"));
  GameObject* open = ControlFor("Open");
  ASSERT_TRUE(open) << "no visible control opens the buff screen";
  Click(*open);
  ASSERT_TRUE(buffs->visible());
  for (const char* op : {"TKGoldUP", "TKDamageUp", "TKAutoClick"}) {
    GameObject* ticket = ControlFor(op);
    ASSERT_TRUE(ticket) << op;
    Click(*ticket);
  }
  s.SetFloat("Free", 120);
  static_cast<ADService*>(Scene().Find(platform::TypeOf<ADService>()))->FreeClick();
  look("buffs", *buffs);
  EXPECT_EQ(s.GetFloat("AD_Gold", 0), 5);
  EXPECT_EQ(s.GetFloat("AutoTicket", 0), 99998);
}

// A rewarded video through real SDL input: the buff screen's video control shows our overlay over
// the game, which waits meanwhile; the countdown earns the reward, the close control ends it. A second video closed at
// once earns nothing. The events reach the log, and the recorded session replays to the same store.
TEST_F(FrontendTest, AVideoShownThroughTheMouseIsEarnedAtItsEnd) {
  const std::string record = (dir_ / "video.scn").string();
  Open(7, record);
  Load();
  CloseHelp();
  auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      Frames(1);
      SDL_Delay(5);
    }
    return done();
  };
  ASSERT_TRUE(until([&] { return game_->ads().Video().IsLoaded(); })) << "no video loaded";
  const Frame field = Draw();
  Click(*ControlFor("Open"));
  GameObject* video = ControlFor("ADGoldUP");
  ASSERT_TRUE(video);
  Click(*video);
  ASSERT_TRUE(until([&] { return game_->video().active(); })) << "the video did not show";
  EXPECT_GT(Difference(field, Draw(), WholeCanvas()), 20) << "the video overlay is not drawn";
  if (const char* shots = std::getenv("BOMBARD_SHOTS"); shots && *shots) {
    std::string error;
    EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/video.png", &error)) << error;
  }
  // The game sees no finger and stands still while the video shows.
  const float gold_tickets = game_->store().GetFloat("GoldTicket", 0);
  const double game_time = Scene().Time();
  Click(*video);
  EXPECT_EQ(game_->store().GetFloat("GoldTicket", 0), gold_tickets);
  EXPECT_EQ(Scene().Time(), game_time) << "the game ran on under the video";
  Frames(int(5.2f / kStep));
  EXPECT_TRUE(game_->video().earned());
  ASSERT_TRUE(until([&] { return game_->store().GetFloat("AD_Gold", 0) == 5; })) << "the reward never came";
  EXPECT_EQ(game_->store().GetFloat("GoldTicket", 0), gold_tickets);
  const ScreenBox close = VideoOverlay::CloseBox();
  PushMouse(SDL_MOUSEBUTTONDOWN, close.cx, close.cy);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, close.cx, close.cy);
  ASSERT_TRUE(until([&] { return !game_->video().active(); })) << "the close control did not close it";

  ASSERT_TRUE(until([&] { return game_->ads().Video().IsLoaded(); })) << "no next video after the close";
  const float cash = game_->store().GetFloat("Cash", 0);
  Click(*ControlFor("FreeDia"));
  ASSERT_TRUE(until([&] { return game_->video().active(); }));
  Frames(30);
  PushMouse(SDL_MOUSEBUTTONDOWN, close.cx, close.cy);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, close.cx, close.cy);
  ASSERT_TRUE(until([&] { return !game_->video().active(); }));
  Frames(10);
  EXPECT_EQ(game_->store().GetFloat("Cash", 0), cash) << "a video closed early paid";
  const auto& log = game_->app().LogLines();
  for (const char* line : {"OnAdLoaded", "View Ad", "OnAdOpening", "OnAdStarted", "OnAdRewarded", "OnAdClosed"})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;

  ExpectRecordingReplays(record, {"ad earn", "ad close"});
}


// A real-money item through real SDL input: its buy control shows the price and asks; the window's
// confirmation says the price and, in test mode, "테스트 결제"; the game waits behind it; 취소 grants
// nothing, 구매 grants the item once; outside test mode 구매 fails and grants nothing. The recorded
// session replays to the same store.
TEST_F(FrontendTest, ARealMoneyItemIsGrantedOnlyWhenItsPurchaseIsConfirmed) {
  const std::string record = (dir_ / "purchase.scn").string();
  Open(3, record);
  Load();
  CloseHelp();
  platform::SettingsStore& s = game_->store();
  // Every product has its buy control, and no control grants a product's item on a bare tap.
  ASSERT_EQ(game_->purchases().Products().size(), 15u);
  for (const platform::Product& p : game_->purchases().Products()) {
    int buys = 0;
    for (GameObject* o : Scene().Objects())
      for (const auto& b : o->button ? o->button->on_tap : std::vector<platform::ControlBinding>{}) {
        if (!b.op || !b.target) continue;
        EXPECT_FALSE(b.target->Type().name == "Shop" && b.op->name == p.item) << o->Path() << " grants " << p.item << " on a tap";
        buys += b.op->name == "Buy" && std::holds_alternative<std::string>(b.arg) && std::get<std::string>(b.arg) == p.item;
      }
    EXPECT_EQ(buys, 1) << p.item;
  }
  Click(*ControlFor("MainMenuOpen", 6));
  GameObject* buy = Scene().FindPath("Canvas/Menu/Shop/Pages/Page0/Item0/Buy");
  ASSERT_TRUE(buy && buy->visible() && buy->label);
  EXPECT_EQ(buy->label->text, "\u20a95,500");
  auto click_at = [&](const ScreenBox& b) {
    PushMouse(SDL_MOUSEBUTTONDOWN, b.cx, b.cy);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, b.cx, b.cy);
    Frames(2);
  };
  const Frame shop = Draw();
  Click(*buy);
  ASSERT_TRUE(game_->purchase_panel().active()) << "no confirmation after a click on " << buy->Path();
  const Frame asking = Draw();
  EXPECT_GT(Difference(shop, asking, PurchaseOverlay::PanelBox()), 20) << "the confirmation is not drawn";
  const auto waiting = game_->purchases().Waiting();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(PurchaseOverlay::Question(*waiting), "\u20a95,500 에 구매하시겠습니까?");
  if (const char* shots = std::getenv("BOMBARD_SHOTS"); shots && *shots) {
    std::string error;
    EXPECT_TRUE(game_->Screenshot(std::string(shots) + "/purchase-confirm.png", &error)) << error;
  }
  // The game stands still behind it, and nothing is granted while it waits.
  const double game_time = Scene().Time();
  Frames(30);
  EXPECT_EQ(Scene().Time(), game_time);
  EXPECT_EQ(s.GetFloat("Cash", 0), 0);
  click_at(PurchaseOverlay::CancelBox());
  EXPECT_FALSE(game_->purchase_panel().active());
  EXPECT_EQ(s.GetFloat("Cash", 0), 0);
  EXPECT_EQ(s.GetFloat("Bomb4", 0), 0);
  Click(*buy);
  ASSERT_TRUE(game_->purchase_panel().active());
  click_at(PurchaseOverlay::BuyBox());
  EXPECT_FALSE(game_->purchase_panel().active());
  EXPECT_EQ(s.GetFloat("Cash", 0), 1500);
  EXPECT_EQ(s.GetFloat("Bomb4", 0), 1);
  EXPECT_EQ(s.GetInt("shop_buy_check0", 0), 1);
  // The notice is test mode's own: without it the panel's band is not drawn, and 구매 fails.
  game_->purchases().set_test_mode(false);
  Click(*ControlFor("next", 2));
  Click(*Scene().FindPath("Canvas/Menu/Shop/Pages/Page2/Item0/Buy"));
  ASSERT_TRUE(game_->purchase_panel().active());
  ScreenBox band = PurchaseOverlay::PanelBox();
  band.cy = band.top() + 36, band.h = 60;
  EXPECT_GT(Difference(asking, Draw(), band), 20) << "the test notice shows outside test mode too";
  click_at(PurchaseOverlay::BuyBox());
  EXPECT_EQ(s.GetFloat("Cash", 0), 1500) << "a failed purchase granted";
  const auto& log = game_->app().LogLines();
  for (const char* line : {"purchase bombard.package_starter: cancelled", "purchase bombard.package_starter: purchased",
                           "purchase bombard.crystal_450: failed"})
    EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }), log.end())
        << line;

  ExpectRecordingReplays(record, {"purchase cancel", "purchase ok", "purchase fail"});
}

// A real SDL text event: typed (committed) text, or a composition still being put together.
void PushText(Uint32 type, const std::string& text) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_TEXTINPUT) SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
  else SDL_strlcpy(e.edit.text, text.c_str(), sizeof e.edit.text);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(FrontendTest, ACouponTypedInKoreanIsRedeemedWithEnter) {
  GameWindow& game = Open();
  std::string error;
  ASSERT_TRUE(game.app().settings().Set("coupon2", "쿠폰2026", &error)) << error;
  Load();
  CloseHelp();
  GameObject* open = MenuEntryFor("Canvas/Menu/Setting");
  ASSERT_TRUE(open) << "no visible control opens the settings screen";
  Click(*open);
  Setting* setting = Scene().Find<Setting>();
  ASSERT_TRUE(setting && setting->inputField && setting->inputField->visible());
  GameObject& field = *setting->inputField;
  const Frame empty = Draw();
  Click(field);
  ASSERT_EQ(game.text_entry().Focused(&Scene()), &field);
  EXPECT_TRUE(SDL_IsTextInputActive());

  // The input method composes each syllable before it commits it.
  for (const char* step : {"ㅋ", "쿠"}) PushText(SDL_TEXTEDITING, step);
  PushText(SDL_TEXTINPUT, "쿠");
  for (const char* step : {"ㅍ", "포", "폰"}) PushText(SDL_TEXTEDITING, step);
  Frames(1);
  EXPECT_EQ(field.input->text, "쿠") << "a composition is not text yet";
  EXPECT_EQ(game.text_entry().composition(), "폰");
  PushText(SDL_TEXTINPUT, "폰");
  PushText(SDL_TEXTINPUT, "20266");
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(field.input->text, "쿠폰2026");
  const Frame typed = Draw();
  EXPECT_GT(Difference(empty, typed, ScreenLayout::BoxOf(field)), 3) << "the typed text is not drawn in the field";
  EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());

  const float cash = DataController::Instance().Cash();
  PressKey(SDLK_RETURN);
  Frames(2);
  EXPECT_EQ(DataController::Instance().Cash(), cash + 5000);
  EXPECT_EQ(DataController::Instance().coupon2(), 1);
  EXPECT_EQ(game.text_entry().Focused(&Scene()), nullptr) << "Enter ends the edit";
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(field.input->text, "쿠폰2026") << "the field is not cleared";

  // Once more: nothing more is paid. Then the limit, and keys that belong to the field.
  Frames(130);  // the popup over the field is gone
  Click(field);
  PressKey(SDLK_RETURN);
  EXPECT_EQ(DataController::Instance().Cash(), cash + 5000);
  Click(field);
  ASSERT_EQ(game.text_entry().Focused(&Scene()), &field);
  PushText(SDL_TEXTINPUT, std::string(30, 'x'));
  Frames(1);
  EXPECT_EQ(TextEntry::Characters(field.input->text), size_t(field.input->limit));
  GameObject* quit = Scene().Find<UIManager>()->quit;
  PressKey(SDLK_ESCAPE);  // ends the edit; the game does not see it as the back key
  Frames(1);
  EXPECT_FALSE(quit->visible());
  EXPECT_EQ(game.text_entry().Focused(&Scene()), nullptr);
}

TEST(FrontendTextEntry, InsertKeepsTheLimitInCharactersAndDropsControlCharacters) {
  platform::InputField f;
  f.limit = 4;
  f.text = "가나";
  size_t caret = 3;  // between the two syllables
  EXPECT_EQ(TextEntry::Insert(f, &caret, "A\nB\tC"), 2u);
  EXPECT_EQ(f.text, "가AB나");
  EXPECT_EQ(caret, 5u);
  EXPECT_EQ(TextEntry::Insert(f, &caret, "Z"), 0u) << "full";
  f.limit = 0;
  EXPECT_EQ(TextEntry::Insert(f, &caret, "다"), 3u);
  EXPECT_EQ(f.text, "가AB다나");
  EXPECT_EQ(TextEntry::Characters(f.text), 5u);
}


// The preview asks for a 1280x800 canvas; it is drawn there, steps on the arrow keys, and the
// game's own scenes go back to the portrait canvas.
TEST_F(FrontendTest, ThePreviewIsDrawnOnItsLandscapeCanvasAndSteps) {
  GameWindow& game = Open();
  std::string error;
  ASSERT_TRUE(game.LoadScene("Preview", &error)) << error;
  Frames(3);
  Frame first = Draw();
  EXPECT_EQ(first.w, 1280);
  EXPECT_EQ(first.h, 800);
  EXPECT_GT(Variance(first), 200) << "the preview is (nearly) one colour";
  EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
  EXPECT_TRUE(game.renderer().missing().empty()) << ::testing::PrintToString(game.renderer().missing());
  PressKey(SDLK_RIGHT);
  Frames(20);
  const Frame later = Draw();
  ScreenBox whole;
  whole.cx = 640, whole.cy = 400, whole.w = 1280, whole.h = 800;
  EXPECT_GT(Difference(first, later, whole), 1) << "the right arrow changed nothing on screen";
  ASSERT_TRUE(game.LoadScene("SampleScene", &error)) << error;
  Frames(2);
  const Frame portrait = Draw();
  EXPECT_EQ(portrait.w, int(kCanvasW));
  EXPECT_EQ(portrait.h, int(kCanvasH));
}

// The drone page from buying to an attempt, then the dungeon from its screen through a run to the
// result panel, each drawn, different from what was there before, and with every label in its box.
TEST_F(FrontendTest, DronePageAndDungeonRunAreDrawnAndLegible) {
  GameWindow& game = Open();
  game.store().SetFloat("First_check", 1);
  game.store().SetFloat("Coin", 100);
  game.store().SetFloat("Cash", 100);
  game.store().SetFloat("Drone_Num", 8);
  Load();
  ASSERT_TRUE(Scene().FindPath("Canvas/Menu/Equipment"));
  CloseHelp();
  Frames(30);
  const Frame field = Draw();
  auto legible = [&](const char* what) {
    const Frame f = Draw();
    EXPECT_GT(Variance(f), 400) << what;
    EXPECT_TRUE(Overflowing().empty()) << what << ": " << ::testing::PrintToString(Overflowing());
    return f;
  };
  auto at = [&](const char* path) {
    GameObject* o = Scene().FindPath(path);
    EXPECT_TRUE(o && o->visible()) << path << " is not on screen";
    return o;
  };

  GameObject* equipment = ControlFor("MainMenuOpen", 1);
  ASSERT_TRUE(equipment);
  Click(*equipment);
  ASSERT_TRUE(ControlFor("next", 2));
  Click(*ControlFor("next", 2));
  const Frame unowned = legible("drone page, not owned");
  GameObject* buy = at("Canvas/Menu/Equipment/DronePage/Buy");
  ASSERT_TRUE(buy);
  Click(*buy);
  EXPECT_EQ(game.store().GetFloat("Drone_Check", 0), 1);
  GameObject* page = at("Canvas/Menu/Equipment/DronePage/Card");
  ASSERT_TRUE(page);
  EXPECT_GT(Difference(unowned, legible("drone page, owned"), ScreenLayout::BoxOf(*page)), 2) << "buying changed nothing on the page";
  GameObject* upgrade = at("Canvas/Menu/Equipment/DronePage/Upgrade");
  ASSERT_TRUE(upgrade);
  Click(*upgrade);
  EXPECT_EQ(game.store().GetFloat("Cash", 0), 75);
  legible("drone page, result banner");
  Click(*equipment);

  GameObject* maps = ControlFor("MainMenuOpen", 2);
  ASSERT_TRUE(maps);
  Click(*maps);
  GameObject* entry = at("Canvas/Menu/Battle/DungeonButton");
  ASSERT_TRUE(entry);
  Click(*entry);
  Frames(2);
  GameObject* screen = at("Canvas/Menu/DungeonScreen/Panel");
  ASSERT_TRUE(screen);
  EXPECT_GT(Difference(field, legible("dungeon screen"), ScreenLayout::BoxOf(*screen)), 5);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ControlFor("next", 1));
    Click(*ControlFor("next", 1));
    legible("dungeon screen, next monster");
  }
  GameObject* enter = ControlFor("Entrance");
  ASSERT_TRUE(enter);
  Click(*enter);
  EXPECT_EQ(game.store().GetFloat("boss_Check", 0), 2);
  Frames(60);
  // The owned drone's bullets hit the dungeon monster; their numbers rise over the field, on screen.
  int numbers = 0;
  for (GameObject* o : Scene().Objects()) {
    if (o->name != "Text" || !o->parent() || o->parent()->name != "Dron_Damage") continue;
    ++numbers;
    const ScreenBox b = ScreenLayout::BoxOf(*o);
    EXPECT_TRUE(b.cx > 0 && b.cx < kCanvasW && b.cy > 0 && b.cy < 640) << "a drone number at " << b.cx << ", " << b.cy;
  }
  EXPECT_GT(numbers, 0) << "no drone number during the run";
  ScreenBox top = WholeCanvas();
  top.cy = 330, top.h = 500;
  EXPECT_GT(Difference(field, legible("dungeon run"), top), 5) << "the run looks like the ordinary field";
  Frames(30 * 60);
  EXPECT_EQ(game.store().GetFloat("boss_Check", 0), 0);
  GameObject* result = at("Canvas/DungeonFrame/Result");
  ASSERT_TRUE(result);
  EXPECT_GT(Difference(field, legible("dungeon result"), ScreenLayout::BoxOf(*result)), 5);
  Click(*at("Canvas/DungeonFrame/Result/Close"));
  EXPECT_FALSE(result->visible());
}


// The intro as a first start shows it: the terms readable over the title; a click on "agree" and
// then on the start control brings the loading overlay, and the game follows the bar.
TEST_F(FrontendTest, TheIntroIsDrawnAndLeadsToTheGame) {
  GameWindow& game = Open();
  std::string error;
  ASSERT_TRUE(game.LoadScene("Intro", &error)) << error;
  Frames(2);
  const Frame terms = Draw();
  EXPECT_GT(Variance(terms), 200);
  EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
  EXPECT_TRUE(game.renderer().missing().empty()) << ::testing::PrintToString(game.renderer().missing());
  GameObject* agree = ControlFor("agree");
  ASSERT_TRUE(agree);
  Click(*agree);
  EXPECT_EQ(game.store().GetInt("agree", 0), 1);
  GameObject* start = ControlFor("PlayGameScene");
  ASSERT_TRUE(start);
  const Frame title = Draw();
  EXPECT_GT(Difference(terms, title, WholeCanvas()), 3) << "the terms window did not go";
  Click(*start);
  Frames(3);
  const Frame loading = Draw();
  EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());
  EXPECT_GT(Difference(title, loading, WholeCanvas()), 3) << "no loading overlay";
  for (int i = 0; i < 200 && Scene().name() == "Intro"; ++i) Frames(1);
  EXPECT_EQ(Scene().name(), "SampleScene");
}


// Typing and Enter are written into a recorded session, which replays to the same store.
TEST_F(FrontendTest, ACouponTypedInARecordedSessionIsRedeemedInItsReplay) {
  const char* bin = std::getenv("BOMBARD_BIN");
  if (!bin || !*bin) GTEST_SKIP() << "BOMBARD_BIN (the game's binary) is not set; ctest sets it";
  const std::string record = (dir_ / "session.scn").string();
  Open(7, record);
  Load();
  CloseHelp();
  GameObject* open = MenuEntryFor("Canvas/Menu/Setting");
  ASSERT_TRUE(open);
  Click(*open);
  GameObject& field = *Scene().Find<Setting>()->inputField;
  Click(field);
  PushText(SDL_TEXTINPUT, "SKY5000x");  // the shipped code for coupon 2, one letter too many
  PressKey(SDLK_BACKSPACE);
  PressKey(SDLK_RETURN);
  Frames(5);
  ASSERT_EQ(DataController::Instance().coupon2(), 1);
  const float cash = DataController::Instance().Cash();
  game_.reset();  // ends the recording

  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("call Setting.couponOK"), std::string::npos) << text.str();
  const std::string replay = (dir_ / "replay.db").string();
  std::string output;
  EXPECT_EQ(Replay(bin, record, replay, &output), 0) << output;
  std::string error;
  auto store = platform::SettingsStore::Open(replay, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(DataController::ReadAsGame(*store, "Cash"), cash);
  EXPECT_EQ(DataController::ReadAsGame(*store, "coupon2"), 1);
}

}  // namespace
}  // namespace bombard::frontend
