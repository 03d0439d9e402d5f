// How the window looks: faces in the colours the scene gives them, locks and covers beside the labels
// they guard, the fight's numbers beside their bars, dialogs above the field, menu panels that leave
// the attack at hand, drawing only what changed giving the pixels of a whole redraw, and text
// rendered ahead on another thread giving the pixels of text rendered on the spot.
#include "FrontendFixture.h"
#include "combat/CombatTextManage.h"

#include <thread>

namespace bombard::frontend {
namespace {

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
      {"synthesis_bomb", 0, 1, {}, true},                       // one copy of the six a merge takes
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

// The draw screen's own windows (one item, eleven items, the odds) keep the attack at hand too: one
// attack control within reach, on the window, and a click and Space drop bombs.
TEST_F(FrontendTest, TheDrawWindowsKeepTheAttackAtHand) {
  Open();
  game_->store().SetFloat("Cash", 1000);
  Load();
  CloseHelp();
  Click(*ControlFor("MainMenuOpen", 3));
  struct Case {
    const char* open;
    int32_t arg;
    const char* window;
    int frames;
  } cases[] = {{"Bomb_1_Choice", -1, "Canvas/DrawWindows/One", 40},
               {"Bomb_10_Choice", -1, "Canvas/DrawWindows/Eleven", 130},
               {"ProbabilityWindow", 0, "Canvas/DrawWindows/Odds", 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Click(*(c.arg >= 0 ? ControlFor(c.open, c.arg) : ControlFor(c.open)));
    Frames(c.frames);
    GameObject* window = Scene().FindPath(c.window);
    ASSERT_TRUE(window && window->visible());
    GameObject* at_hand = ScreenLayout::ReachableControl(Scene(), "launch_bomb");
    ASSERT_TRUE(at_hand) << "no attack control within reach";
    bool on_window = false;
    for (const GameObject* a = at_hand; a && !on_window; a = a->parent()) on_window = a == window;
    EXPECT_TRUE(on_window) << at_hand->Path();
    int before = Bombs();
    Click(*at_hand);
    EXPECT_GT(Bombs(), before) << "a click on " << at_hand->Path() << " dropped no bomb";
    Frames(40);
    before = Bombs();
    PressKey(SDLK_SPACE);
    EXPECT_GT(Bombs(), before) << "Space dropped no bomb";
    Click(*(c.arg >= 0 ? ControlFor(c.open, 1) : ControlFor("Exit")));
    EXPECT_FALSE(window->visible());
  }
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

// Labels of a scene built ahead are laid out and rendered on that scene's thread; the window then
// only makes their textures. What it shows is what rendering them on the spot shows.
TEST_F(FrontendTest, TextRenderedAheadOnAnotherThreadIsTheTextRenderedOnTheSpot) {
  Open();
  Load();
  SDL_Renderer* r = game_->sdl_renderer();
  const char* dir = std::getenv("BOMBARD_FONT_DIR");
  const std::string fonts = dir && *dir ? dir : "/usr/share/fonts/truetype/nanum";
  std::string error;
  auto spot = TextRenderer::Open(r, fonts + "/NanumGothic.ttf", fonts + "/NanumGothicBold.ttf", &error);
  ASSERT_TRUE(spot) << error;
  TextRenderer& ahead = game_->text();
  // A long line that wraps and shrinks, a bold title, and colour markup.
  const std::vector<TextRenderer::Request> requests = {
      {"비행선이 폭탄을 떨어뜨려 몬스터를 물리치는 게임입니다. 공격 버튼을 눌러 폭탄을 떨어뜨리세요.", {255, 255, 255, 255}, 30,
       420, 160, -1, 0.675f},
      {"BOMBARD 폭격", {255, 210, 60, 255}, 96, 600, 120, 0, 1},
      {"<color=#ff0000>12</color>/20 골드", {40, 40, 40, 255}, 26, 0, 0, 1, 1}};
  std::thread worker([&] { ahead.RenderAhead(requests); });
  worker.join();
  ASSERT_EQ(ahead.ready_ahead(), requests.size());
  auto pixels = [&](const TextRenderer::Drawn& d) {
    std::vector<uint32_t> out(size_t(d.w) * d.h);
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, d.w, d.h);
    SDL_SetRenderTarget(r, target);
    SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, d.texture, nullptr, nullptr);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), d.w * 4);
    SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return out;
  };
  for (const TextRenderer::Request& q : requests) {
    SCOPED_TRACE(q.text);
    const TextRenderer::Drawn& a = ahead.Get(q.text, q.color, q.size, q.box_w, q.box_h, q.align, q.scale);
    const TextRenderer::Drawn& b = spot->Get(q.text, q.color, q.size, q.box_w, q.box_h, q.align, q.scale);
    ASSERT_TRUE(a.texture && b.texture);
    EXPECT_EQ(a.fit.size, b.fit.size);
    EXPECT_EQ(a.fit.lines, b.fit.lines);
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    EXPECT_TRUE(pixels(a) == pixels(b));
  }
  EXPECT_EQ(ahead.ready_ahead(), 0u) << "the window rendered again what was ready";
}

// Whether a priced control can be paid for shows on its face: the price drawn red while the
// currency is short, in its own colour once it is covered. At the canvas size and at the smallest
// window. BOMBARD_SHOTS=DIR keeps a picture of each screen.
TEST_F(FrontendTest, PricedControlsShowWhetherTheyCanBePaidFor) {
  for (auto [w, h] : {std::pair{int(kCanvasW), int(kCanvasH)}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    OpenPlaying(w, h);
    // Pixels of the short-price red inside a label's box, in window pixels.
    auto red_in = [&](const GameObject& label) {
      const Frame f = Draw();
      const ScreenBox b = ScreenLayout::BoxOf(label);
      const double k = double(f.w) / kCanvasW;
      int n = 0;
      for (int y = int(b.top() * k); y < int((b.top() + b.h) * k) && y < f.h; ++y)
        for (int x = int(b.left() * k); x < int((b.left() + b.w) * k) && x < f.w; ++x) {
          const uint32_t p = f.pixels[size_t(y) * f.w + x];
          n += Channel(p, 16) > 170 && Channel(p, 16) > Channel(p, 8) + 70 && Channel(p, 16) > Channel(p, 0) + 70;
        }
      return n;
    };
    struct Screen {
      const char* name;
      int menu;
      const char* price;  // a price label on that screen, short at the start
    } screens[] = {
        {"afford-upgrades", 0, "Canvas/Menu/Strengthen/Lines/DamageLine/DamageButton/DamagePrice"},
        {"afford-draws", 3, "Canvas/Menu/Gotcha/Crystal/Bomb1/Price"},
        {"afford-equipment", 1, nullptr},
    };
    for (const Screen& s : screens) {
      SCOPED_TRACE(s.name);
      Click(*ControlFor("MainMenuOpen", s.menu), w);
      Frames(2);
      if (s.price) {
        GameObject* label = Scene().FindPath(s.price);
        ASSERT_TRUE(label);
        EXPECT_GT(red_in(*label), 8) << "the short price is not drawn red";
      }
      LookAt(s.name, w);
      Click(*ControlFor("MainMenuOpen", s.menu), w);
    }
    // Paid for: the damage price back in its own colour.
    game_->store().SetFloat("Gold", 1000);
    Click(*ControlFor("MainMenuOpen", 0), w);
    Frames(2);
    EXPECT_EQ(red_in(*Scene().FindPath("Canvas/Menu/Strengthen/Lines/DamageLine/DamageButton/DamagePrice")), 0);
    LookAt("afford-upgrades-paid", w);
    game_.reset();
    fs::remove(dir_ / "progress.db");
  }
}

// Where you are, as a player sees it: the field names the stage and map, and the result panel of a
// first boss clear offers the next map, whose control a click reaches. At the canvas size and at the
// smallest window. BOMBARD_SHOTS=DIR keeps a picture of each.
TEST_F(FrontendTest, TheFieldSaysWhereYouAreAndAFirstClearOffersTheNextMap) {
  for (auto [w, h] : {std::pair{int(kCanvasW), int(kCanvasH)}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    OpenPlaying(w, h);
    GameObject* where = Scene().FindPath("Canvas/CombatHud/Where");
    ASSERT_TRUE(where && where->label);
    EXPECT_EQ(where->label->text, "스테이지 1 · 햇살 들판");
    LookAt("where-field", w);
    GameObject* result = Scene().FindPath("Canvas/Result");
    GameObject* next = Scene().FindPath("Canvas/Result/NextMap");
    ASSERT_TRUE(result && next);
    // A first clear as the stage director counts it: the panel shown, the count raised.
    game_->store().SetFloat("boss_Clear", 1);
    result->SetActive(true);
    Frames(2);
    ASSERT_TRUE(next->visible());
    LookAt("where-result", w);
    Click(*next, w);
    Frames(2);
    EXPECT_FALSE(result->visible());
    EXPECT_EQ(game_->store().GetFloat("Monster_Num", -1), 1);
    EXPECT_EQ(where->label->text, "스테이지 2 · 민들레 언덕");
    game_.reset();
    fs::remove(dir_ / "progress.db");
  }
}

// Twelve damage numbers placed on one spot in one frame: drawn spread apart so the newest eight
// barely cover one another, outlined, the four oldest fainter; the number objects keep their own
// places and texts. BOMBARD_SHOTS=DIR keeps a picture.
TEST_F(FrontendTest, RisingNumbersAreDrawnApartAndTheOldestFainter) {
  OpenPlaying(int(kCanvasW), int(kCanvasH));
  auto* hub = Scene().Find<CombatTextManage>();
  ASSERT_TRUE(hub);
  for (int i = 0; i < 12; ++i) {
    hub->DamageText();
    Frames(1);
  }
  Frames(1);
  std::vector<GameObject*> numbers;
  for (GameObject* o : Scene().Objects())
    if (o->label && o->label->rising && o->visible() && !o->label->text.empty()) numbers.push_back(o);
  ASSERT_EQ(numbers.size(), 12u);
  std::sort(numbers.begin(), numbers.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
  Draw();
  const SceneRenderer& r = game_->renderer();
  int shifted = 0, faint = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const SceneRenderer::Rise* rise = r.RiseOf(*numbers[i]);
    ASSERT_TRUE(rise);
    shifted += rise->dx != 0 || rise->dy != 0;
    faint += rise->alpha < 1;
    if (i >= 4) EXPECT_EQ(rise->alpha, 1) << "one of the newest eight is faint";
    // The objects themselves are where the hub placed them: one spot, rising at one pace.
    EXPECT_EQ(numbers[i]->local_position.x, numbers[0]->local_position.x);
  }
  EXPECT_EQ(faint, 4);
  EXPECT_GE(shifted, 6) << "numbers on one spot were drawn on one another";
  LookAt("rising-numbers", int(kCanvasW));
}

// The statistics panel opens from the sub-menu's control with a click, stands over the field as a
// dialog, and closes with its own control; the currency bar leaves the control room. At the canvas
// size and at the smallest window. BOMBARD_SHOTS=DIR keeps a picture.
TEST_F(FrontendTest, TheStatisticsPanelOpensFromTheSubMenu) {
  for (auto [w, h] : {std::pair{int(kCanvasW), int(kCanvasH)}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    OpenPlaying(w, h);
    GameObject* panel = Scene().FindPath("Canvas/Dialogs/Stats");
    ASSERT_TRUE(panel);
    GameObject* open = ControlFor("OpenPanel");
    ASSERT_TRUE(open);
    const ScreenBox b = ScreenLayout::BoxOf(*open);
    EXPECT_EQ(ScreenLayout::ControlAt(Scene(), b.cx, b.cy), open) << "something covers the statistics control";
    Click(*open, w);
    ASSERT_TRUE(panel->visible());
    Frames(2);
    LookAt("statistics", w);
    Click(*ControlFor("ClosePanel"), w);
    EXPECT_FALSE(panel->visible());
    game_.reset();
    fs::remove(dir_ / "progress.db");
  }
}

// What covers a thing hides it: a coin rising behind an open menu panel or the boss result is not
// drawn over it, a map badge lit during a boss fight does not show through the see-through lock on
// its entry, the goal line and currency bar are dimmed behind a dialog, and no picture of the fight
// shows through a dialog or a result panel where their text stands.
TEST_F(FrontendTest, PickupsAndBadgesStayUnderWhatCoversThemAndPanelsAreOpaque) {
  Open();
  game_->store().SetFloat("boss_Clear", 2);  // a map beyond the current one is open: its badge lit
  Load();
  CloseHelp();
  Frames(5);
  // The frame's pixels in `box` with `thing` shown and then hidden: no difference when covered.
  auto shows = [&](GameObject* thing, const ScreenBox& box) {
    const Frame with = Draw();
    thing->SetActive(false);
    const Frame without = Draw();
    thing->SetActive(true);
    return Difference(with, without, box);
  };
  auto* hub = Scene().Find<CombatTextManage>();
  ASSERT_TRUE(hub);
  for (int menu : {0, 1}) {
    SCOPED_TRACE("menu " + std::to_string(menu));
    Click(*ControlFor("MainMenuOpen", menu));
    hub->CoinStart();
    Frames(1);
    GameObject* coin = nullptr;
    for (GameObject* o : Scene().Objects())
      if (o->name == "coin" && o->visible()) coin = o;
    ASSERT_TRUE(coin && coin->image);
    const ScreenBox at = ScreenLayout::BoxOf(*coin);
    ASSERT_GT(at.cy, 700) << "the coin is not over the panel yet";
    EXPECT_EQ(shows(coin, at), 0) << "the coin at " << at.cx << "," << at.cy << " is drawn over the open panel";
    Scene().Remove(coin);
    Click(*ControlFor("MainMenuOpen", menu));
  }
  // Nor over the boss result panel, which stands on the field while the fight goes on.
  GameObject* result = Scene().FindPath("Canvas/Result");
  ASSERT_TRUE(result);
  result->SetActive(true);
  hub->CoinStart();
  GameObject* coin = nullptr;
  for (GameObject* o : Scene().Objects())
    if (o->name == "coin" && o->visible()) coin = o;
  ASSERT_TRUE(coin);
  for (int i = 0; i < 200 && ScreenLayout::BoxOf(*coin).cy > 420; ++i) Frames(1);
  const ScreenBox rising = ScreenLayout::BoxOf(*coin);
  ASSERT_TRUE(ScreenLayout::BoxOf(*result).Contains(rising.cx, rising.cy));
  EXPECT_EQ(shows(coin, rising), 0) << "the coin is drawn over the boss result";
  result->SetActive(false);
  GameObject* badge = Scene().FindPath("Canvas/Menu/BattleMark");
  GameObject* cover = Scene().FindPath("Canvas/Overlays/HideBattle");
  ASSERT_TRUE(badge && cover);
  ASSERT_TRUE(badge->visible());
  const ScreenBox mark = ScreenLayout::BoxOf(*badge);
  EXPECT_GT(shows(badge, mark), 20) << "the badge is not drawn on its open entry";
  cover->SetActive(true);  // as a boss fight locks the map entry
  EXPECT_EQ(shows(badge, mark), 0) << "the badge shows through the lock over its entry";
  cover->SetActive(false);
  // Behind a modal dialog the goal line and the currency bar are dimmed with the field.
  GameObject* stats = Scene().FindPath("Canvas/Dialogs/Stats");
  ASSERT_TRUE(stats);
  for (const char* path : {"Canvas/CombatHud/Goal", "Canvas/Shell/TopBar"}) {
    SCOPED_TRACE(path);
    GameObject* o = Scene().FindPath(path);
    ASSERT_TRUE(o && o->visible());
    const ScreenBox b = ScreenLayout::BoxOf(*o);
    auto brightness = [&] {
      const Frame f = Draw();
      double sum = 0;
      int n = 0;
      for (int y = int(b.top()); y < int(b.top() + b.h); ++y)
        for (int x = int(b.left()); x < int(b.left() + b.w); ++x, ++n) sum += Luma(f.pixels[size_t(y) * f.w + size_t(x)]);
      return sum / std::max(1, n);
    };
    const double lit = brightness();
    stats->SetActive(true);
    EXPECT_LT(brightness(), lit * 0.7) << "not dimmed behind the statistics dialog";
    stats->SetActive(false);
  }
  // The touch ring shows where a finger lands on the sky or on a panel, and stays under a dialog.
  auto ring_at = [&](float x, float y) {
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    Frames(1);
    GameObject* ring = nullptr;
    for (GameObject* o : Scene().Objects())
      if (o->tag == "touch" && o->visible() && !o->removed()) ring = o;
    EXPECT_TRUE(ring) << "the touch placed no ring";
    const double shown = ring ? shows(ring, ScreenLayout::BoxOf(*ring)) : -1;
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    Frames(10);  // the ring goes after 0.1 s
    return shown;
  };
  EXPECT_GT(ring_at(600, 300), 1) << "no ring where the finger landed";
  // Over an open panel it shows too: the ring answers the finger wherever it lands, short of a
  // dialog.
  Click(*ControlFor("MainMenuOpen", 0));
  EXPECT_GT(ring_at(200, 640 + 265 + 250), 1) << "no ring where the finger landed on the upgrade panel";
  Click(*ControlFor("MainMenuOpen", 0));
  PressKey(SDLK_ESCAPE);
  GameObject* quit = Scene().FindPath("Canvas/Dialogs/QuitDialog/Text");
  ASSERT_TRUE(quit && quit->visible());
  const ScreenBox text = ScreenLayout::BoxOf(*quit);
  EXPECT_EQ(ring_at(text.cx, text.cy), 0) << "the touch ring is drawn over the quit dialog";
  Click(*ControlFor("NOquit"));
  // A bright picture of the fight right behind each window's text.
  GameObject* blast = Scene().NewObject("Blast", nullptr);
  blast->width = blast->height = 7.2f;  // world units: the canvas's width
  blast->image.emplace();
  blast->image->picture = "Explosion";
  for (const char* path : {"Canvas/Dialogs/Help", "Canvas/Dialogs/QuitDialog", "Canvas/Dialogs/Stats",
                           "Canvas/Result", "Canvas/DungeonFrame/Result", "Canvas/AdBuff"}) {
    SCOPED_TRACE(path);
    GameObject* window = Scene().FindPath(path);
    ASSERT_TRUE(window);
    window->SetActive(true);
    const platform::Vec3 at = window->WorldPosition();
    blast->local_position = {at.x, at.y, 0};
    ScreenBox inner = ScreenLayout::BoxOf(*window);
    inner.w -= 40, inner.h -= 40;  // inside the rim
    EXPECT_EQ(shows(blast, inner), 0) << "the fight shows through";
    window->SetActive(false);
  }
}

}  // namespace
// At the smallest window (405 x 720) every text stands at least 12 window pixels tall, after any
// shrinking to fit its box: on the help, the field, each menu panel and their pages (equipment
// tabs, the bomb list's second page with the late bombs owned, map notes and second page, shop
// pages), the buff window, the draw results and the odds, the relic result, the quit and statistics dialogs, the boss result, the
// dungeon screen, its run and its result, and the purchase and video overlays drawn over the game.
// BOMBARD_SHOTS=DIR keeps a picture of each screen (small-WHERE.png).
TEST_F(FrontendTest, EveryTextReadsAtTwelvePixelsInTheSmallestWindow) {
  constexpr int kW = 405, kH = 720;
  Open(1, "", kW, kH);
  game_->store().SetFloat("Cash", 1e6f);
  game_->store().SetFloat("Coin", 1e6f);
  // The late bombs owned, so that their names and factors (the longest, 1000만배) are drawn, not
  // the locked entries' question marks.
  for (int kind = 9; kind < 15; ++kind) game_->store().SetFloat("Bomb" + std::to_string(kind), 1);
  Load();
  Frames(2);
  std::map<std::string, std::string> small;  // label -> what it measured, over every screen
  size_t seen = 0;
  std::vector<std::string> screens;
  auto note = [&](const std::string& what, const std::string& text, float on_screen, const std::string& more) {
    if (!text.empty() && on_screen < 12)
      small.emplace(what, "\"" + text + "\" at " + std::to_string(on_screen) + " px" + more);
  };
  auto measure = [&](const std::string& where, int frames = 40) {
    Frames(frames);  // a pressed control's press animation over
    game_->Render();
    screens.push_back(where);
    if (const char* shots = std::getenv("BOMBARD_SHOTS"); shots && *shots) {
      std::string file = where;
      std::replace(file.begin(), file.end(), ' ', '-');
      std::replace(file.begin(), file.end(), '/', '-');
      game_->Screenshot(std::string(shots) + "/small-" + file + ".png", nullptr);
    }
    seen += game_->renderer().labels().size();
    for (const auto& l : game_->renderer().labels())
      // The fit's size is whole canvas pixels, rounded down from the window's: 21 is 12 window pixels.
      note(l.object->Path(), l.object->label->text, float(l.fit.size + 1) * kW / kCanvasW,
           " on " + where + " (asked " + std::to_string(int(l.asked)) + " in " + std::to_string(int(l.box_w)) + "x" +
               std::to_string(int(l.box_h)) + ")");
  };
  auto click = [&](const std::string& op, std::optional<int32_t> arg = std::nullopt) {
    GameObject* c = ControlFor(op, arg);
    ASSERT_TRUE(c) << "no visible control calls " << op;
    Click(*c, kW);
  };
  measure("help");
  click("Help", 1);
  Frames(30);
  measure("field");
  const UIManager* shell = Scene().Find<UIManager>();
  ASSERT_TRUE(shell);
  for (int i = 0; i < int(shell->MainMenu.size()); ++i) {
    click("MainMenuOpen", i);
    measure(shell->MainMenu[size_t(i)]->Path());
    click("MainMenuOpen", i);
  }
  // The pages and sub-windows of the panels: the equipment's airplane and drone tabs, the map
  // screen's two notes and its second page, the shop's other pages.
  click("MainMenuOpen", 1);
  click("next", 3);
  measure("bomb list page 2");
  for (int tab : {1, 2}) {
    click("next", tab);
    measure("equipment tab " + std::to_string(tab));
  }
  click("MainMenuOpen", 1);
  click("MainMenuOpen", 2);
  for (int note : {0, 1}) {
    click("SubMenu", note);
    measure("map note " + std::to_string(note));
    click("SubMenuClose", note);
  }
  click("next", 1);
  measure("map page 2");
  click("MainMenuClose");
  click("MainMenuOpen", 6);
  for (int page = 1; page < 6; ++page) {
    click("next", page);
    measure("shop page " + std::to_string(page));
  }
  click("next", 0);
  click("MainMenuClose");
  click("Open");
  measure("buffs");
  click("Close");
  // The draw screen's windows.
  click("MainMenuOpen", 3);
  click("Bomb_1_Choice");
  measure("one bomb drawn");
  click("Exit");
  click("Bomb_10_Choice");
  measure("eleven bombs drawn", 130);
  click("Exit");
  click("ProbabilityWindow", 0);
  measure("odds");
  click("ProbabilityWindow", 1);
  click("Relic_1_Choice");
  measure("one relic drawn");
  click("Exit");
  click("MainMenuOpen", 3);
  // The dialogs and the boss result.
  PressKey(SDLK_ESCAPE);
  measure("quit dialog");
  click("NOquit");
  click("OpenPanel");
  measure("statistics");
  click("ClosePanel");
  GameObject* result = Scene().FindPath("Canvas/Result");
  ASSERT_TRUE(result);
  result->SetActive(true);
  measure("boss result", 2);
  result->SetActive(false);
  // The purchase confirmation and the video, drawn over the game by the window.
  auto overlay = [&](const std::string& where, int size) {
    screens.push_back(where);
    EXPECT_GT(size, 0) << where << " drew no text";
    note(where, "its smallest text", float(size + 1) * kW / kCanvasW, "");
  };
  click("MainMenuOpen", 6);
  GameObject* buy = Scene().FindPath("Canvas/Menu/Shop/Pages/Page0/Item0/Buy");
  ASSERT_TRUE(buy);
  Click(*buy, kW);
  ASSERT_TRUE(game_->purchase_panel().active());
  game_->Render();
  overlay("purchase confirmation", game_->purchase_panel().smallest_text());
  game_->purchases().Answer(platform::PurchaseService::Outcome::Cancelled);
  Frames(2);
  click("MainMenuOpen", 6);
  click("Open");
  for (int i = 0; i < 600 && !game_->ads().Video().IsLoaded(); ++i) Frames(1), SDL_Delay(5);
  click("ADGoldUP");
  for (int i = 0; i < 600 && !game_->video().active(); ++i) Frames(1), SDL_Delay(5);
  ASSERT_TRUE(game_->video().active());
  game_->Render();
  overlay("video", game_->video().smallest_text());
  Frames(int(5.2f / kStep));
  game_->Render();
  overlay("video earned", game_->video().smallest_text());
  const ScreenBox close = VideoOverlay::CloseBox();
  const float k = float(kW) / kCanvasW;
  PushMouse(SDL_MOUSEBUTTONDOWN, close.cx * k, close.cy * k);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, close.cx * k, close.cy * k);
  for (int i = 0; i < 600 && game_->video().active(); ++i) Frames(1), SDL_Delay(5);
  Frames(2);
  if (GameObject* close_buffs = ControlFor("Close")) Click(*close_buffs, kW);
  // The dungeon: its screen, a run and the result.
  click("MainMenuOpen", 2);
  GameObject* dungeon = Scene().FindPath("Canvas/Menu/Battle/DungeonButton");
  ASSERT_TRUE(dungeon);
  Click(*dungeon, kW);
  measure("dungeon screen");
  click("Entrance");
  measure("dungeon run", 60);
  measure("dungeon result", 30 * 60);
  EXPECT_TRUE(Scene().FindPath("Canvas/DungeonFrame/Result")->visible());
  EXPECT_EQ(screens.size(), 35u) << ::testing::PrintToString(screens);
  EXPECT_GT(seen, 400u);
  EXPECT_TRUE(small.empty()) << small.size() << " texts under 12 px: " << ::testing::PrintToString(small);
}

// The intro's terms, title and loading at the smallest window, and the preview in the smallest
// window its landscape canvas gets (a 1024 x 768 display: 1024 x 640): no text under 12 px.
TEST_F(FrontendTest, TheIntroAndThePreviewReadAtTwelvePixels) {
  std::map<std::string, std::string> small;
  auto measure = [&](const std::string& where, float window_w, float canvas_w) {
    game_->Render();
    EXPECT_FALSE(game_->renderer().labels().empty()) << where;
    for (const auto& l : game_->renderer().labels()) {
      const float on_screen = float(l.fit.size + 1) * window_w / canvas_w;
      if (!l.object->label->text.empty() && on_screen < 12)
        small.emplace(l.object->Path(), where + ": \"" + l.object->label->text + "\" at " + std::to_string(on_screen) + " px");
    }
  };
  Open(1, "", 405, 720);
  std::string error;
  ASSERT_TRUE(game_->LoadScene("Intro", &error)) << error;
  Frames(2);
  measure("terms", 405, kCanvasW);
  Click(*ControlFor("agree"), 405);
  measure("title", 405, kCanvasW);
  Click(*ControlFor("PlayGameScene"), 405);
  Frames(3);
  measure("loading", 405, kCanvasW);
  game_.reset();
  Open(1, "", 1024, 640);
  game_->SetFullScreenCall([](SDL_Window*, uint32_t) { return 0; });  // granted: the window stays as it is
  ASSERT_TRUE(game_->LoadScene("Preview", &error)) << error;
  Frames(3);
  for (int step = 0; step < 4; ++step) {
    measure("preview step " + std::to_string(step), 1024, 1280);
    PressKey(SDLK_RIGHT);
    Frames(20);
  }
  EXPECT_TRUE(small.empty()) << small.size() << " texts under 12 px: " << ::testing::PrintToString(small);
}

// The boss fight's captions stand over the sky or a see-through panel: the gold "제한 시간" and its
// seconds on light blue, the red "보스전!" on grey. Each has a dark rim that sets it off, at the
// canvas size and at the smallest window.
TEST_F(FrontendTest, TheBossFightsCaptionsHaveADarkRim) {
  for (auto [w, h] : {std::pair{int(kCanvasW), int(kCanvasH)}, std::pair{405, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    game_.reset();
    fs::remove(dir_ / "progress.db");
    Open(1, "", w, h);
    game_->store().SetFloat("Monster_Count", 20);  // the boss can be called
    Load();
    Frames(2);
    if (GameObject* close = ControlFor("Help", 1)) Click(*close, w);
    Frames(5);
    Click(*ControlFor("Boss"), w);
    Frames(30);
    LookAt("boss-fight", w);
    const Frame f = Draw();
    const double k = double(f.w) / kCanvasW;
    int seen = 0;
    for (GameObject* o : Scene().Objects()) {
      if (!o->visible() || !o->label) continue;
      const std::string& t = o->label->text;
      // Dark pixels the rim gives at the canvas size; the text's own soft shadow gives far fewer
      // (none on the sky, about a seventh of these on the panel).
      const int rim = t == "보스전!" ? 600 : t == "제한 시간" || t.find("초") != std::string::npos ? 100 : 0;
      if (rim == 0) continue;
      ++seen;
      ScreenBox b = ScreenLayout::BoxOf(*o);
      b.w -= 16, b.h -= 12;  // clear of a panel's own rim
      int dark = 0;
      for (int y = int(b.top() * k); y < int((b.top() + b.h) * k); ++y)
        for (int x = int(b.left() * k); x < int((b.left() + b.w) * k); ++x) dark += Luma(f.pixels[size_t(y) * f.w + size_t(x)]) < 40;
      EXPECT_GT(dark, rim * k * k) << "no dark rim around \"" << t << "\" of " << o->Path();
    }
    EXPECT_EQ(seen, 3);
  }
}

// The current map's "전투중" is red on the orange control: its dark rim sets it off the face.
TEST_F(FrontendTest, TheCurrentMapsRedLabelHasADarkRimOnItsOrangeControl) {
  Open();
  Load();
  CloseHelp();
  Frames(30);
  GameObject* maps = ControlFor("MainMenuOpen", 2);
  ASSERT_TRUE(maps);
  Click(*maps);
  Frames(40);
  GameObject* fight = nullptr;
  for (GameObject* o : Scene().Objects())
    if (o->visible() && o->label && o->label->text == "전투중") fight = o;
  ASSERT_TRUE(fight);
  const Frame f = Draw();
  const ScreenBox b = ScreenLayout::BoxOf(*fight);
  int dark = 0;
  for (int y = int(b.top()) + 4; y < int(b.top() + b.h) - 4; ++y)
    for (int x = int(b.left()) + 4; x < int(b.left() + b.w) - 4; ++x) dark += Luma(f.pixels[size_t(y) * f.w + size_t(x)]) < 40;
  EXPECT_GT(dark, 40) << "no dark rim around the red text in " << fight->Path();
}

}  // namespace bombard::frontend

