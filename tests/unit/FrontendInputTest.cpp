// Real mouse and keyboard events reaching the game through the window: the attack control by mouse,
// by Space and Enter, and held.
#include "FrontendFixture.h"

namespace bombard::frontend {
namespace {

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

}  // namespace
}  // namespace bombard::frontend
