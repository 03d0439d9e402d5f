// Every scene and screen of the game drawn on SDL's offscreen driver as the player sees it: every
// picture painted, no label spilling out of its box or shrunk past legible.
#include "FrontendFixture.h"

#include <array>

namespace bombard::frontend {
namespace {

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

// Where the desktop refuses full screen, or the player leaves it with Escape, the preview's window
// takes the largest box of its 1280x800 shape the display has room for, its canvas fills it, and
// the game's portrait scene gets the player's window back.
TEST_F(FrontendTest, ThePreviewFitsItsWindowWhenFullScreenIsRefused) {
  GameWindow& game = Open(1, "", 486, 864);
  game.SetFullScreenCall([](SDL_Window*, uint32_t flags) {
    if (flags == 0) return 0;
    SDL_SetError("no full screen here");
    return -1;
  });
  std::string error;
  ASSERT_TRUE(game.LoadScene("Preview", &error)) << error;
  Frames(3);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  int w = 0, h = 0;
  SDL_GetWindowSize(game.window(), &w, &h);
  EXPECT_NEAR(double(w) / h, 1280.0 / 800, 0.01) << w << "x" << h;
  EXPECT_TRUE(w == usable.w || h == usable.h) << w << "x" << h << " in " << usable.w << "x" << usable.h;
  const Frame f = Draw();
  EXPECT_EQ(f.w, w);
  EXPECT_EQ(f.h, h);
  EXPECT_GT(Variance(f), 200);
  ASSERT_TRUE(game.LoadScene("SampleScene", &error)) << error;
  Frames(2);
  SDL_GetWindowSize(game.window(), &w, &h);
  EXPECT_EQ(w, 486);
  EXPECT_EQ(h, 864);
  // Granted, then left with Escape: the same fitted window, and back to the player's after.
  game.SetFullScreenCall([](SDL_Window* window, uint32_t flags) { return SDL_SetWindowFullscreen(window, flags); });
  ASSERT_TRUE(game.LoadScene("Preview", &error)) << error;
  Frames(3);
  ASSERT_TRUE(SDL_GetWindowFlags(game.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  PressKey(SDLK_ESCAPE);
  Frames(2);
  EXPECT_FALSE(SDL_GetWindowFlags(game.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  int fitted_w = 0, fitted_h = 0;
  SDL_GetWindowSize(game.window(), &fitted_w, &fitted_h);
  EXPECT_NEAR(double(fitted_w) / fitted_h, 1280.0 / 800, 0.01) << fitted_w << "x" << fitted_h;
  EXPECT_TRUE(fitted_w == usable.w || fitted_h == usable.h) << fitted_w << "x" << fitted_h;
  ASSERT_TRUE(game.LoadScene("SampleScene", &error)) << error;
  Frames(2);
  SDL_GetWindowSize(game.window(), &w, &h);
  EXPECT_EQ(w, 486);
  EXPECT_EQ(h, 864);
  for (auto [cw, ch, uw, uh, ww, wh] : {std::array{1280, 800, 1024, 768, 1024, 640}, std::array{1280, 800, 1920, 1040, 1664, 1040},
                                        std::array{1280, 800, 0, 0, 1, 1}}) {
    GameWindow::FitWindowSize(cw, ch, uw, uh, &w, &h);
    EXPECT_EQ(w, ww);
    EXPECT_EQ(h, wh);
  }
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

}  // namespace
}  // namespace bombard::frontend
