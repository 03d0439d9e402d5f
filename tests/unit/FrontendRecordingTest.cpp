// A recorded session replays to the same stored state: the recorder's lines, its numbers and keys.
#include "FrontendFixture.h"

namespace bombard::frontend {
namespace {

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

TEST(FrontendRecording, NumbersReadBackAsTheSameSinglePrecisionValue) {
  for (float v : {0.0f, 1.0f, -3.0f, 1.0f / 60, 0.1f, 1e20f, 3.4028235e38f, 1.17549435e-38f, 9.9999e31f, 123456.7f}) {
    const std::string s = SessionRecorder::Number(v);
    EXPECT_EQ(s.find('+'), std::string::npos) << s;
    EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
  }
  EXPECT_EQ(SessionRecorder::Number(INFINITY), "");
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
