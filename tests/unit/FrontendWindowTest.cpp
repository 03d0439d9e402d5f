// The window's own life: its first size, staying awake, resting while hidden, a store that cannot
// be read, and the banner while progress cannot be saved.
#include "FrontendFixture.h"

namespace bombard::frontend {
namespace {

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

}  // namespace
}  // namespace bombard::frontend
