// The balance simulator: its files read back as written, malformed ones are refused, the medians
// treat a run that never cleared a stage as slower than any that did, every profile plays the real
// game, and one run at a time writes an output folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/services/FolderLock.h"
#include "simulate/SimulateCommand.h"
#include "simulate/Simulation.h"

using namespace bombard::simulate;

namespace {

// A folder of this process's own, so test runs side by side never share a store or a lock.
std::string OwnDir(const char* what) {
  const std::string dir = ::testing::TempDir() + "/bombard-" + what + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

SimResult Cleared(std::initializer_list<std::pair<int, double>> clears) {
  SimResult r;
  for (auto [stage, h] : clears) r.clear_play_hours[size_t(stage)] = r.clear_hours[size_t(stage)] = h;
  return r;
}

TEST(Simulation, FilesReadBackAsWritten) {
  SimResult r = Cleared({{0, 0.01}, {1, 0.25}, {7, 3.5}});
  r.clear_hours[7] = 9.5;  // a casual player's life runs ahead of its play time
  SimSample s;
  s.hours = 1.5, s.play_hours = 0.25, s.stage = 3, s.clears = 4, s.gold = 1.5e20f, s.crystals = 30, s.coins = 7;
  s.dps = 1234.5f;
  s.levels = {2, 3, 4, 5, 6, 7, 8};
  r.samples = {s, s};
  std::stringstream series, clears;
  WriteSeriesCsv(r, series);
  WriteClearsCsv(r, clears);
  SimResult back;
  ASSERT_TRUE(ReadSeriesCsv(series, &back));
  ASSERT_TRUE(ReadClearsCsv(clears, &back));
  ASSERT_EQ(back.samples.size(), 2u);
  EXPECT_FLOAT_EQ(back.samples[1].gold, 1.5e20f);
  EXPECT_FLOAT_EQ(back.samples[1].levels[6], 8);
  EXPECT_DOUBLE_EQ(back.clear_play_hours[7], 3.5);
  EXPECT_DOUBLE_EQ(back.clear_hours[7], 9.5);
  EXPECT_TRUE(std::isnan(back.clear_play_hours[8]));
}

TEST(Simulation, MalformedFilesAreRefused) {
  const char* bad[] = {
      "",                                       // no header
      "stage,play_hours,hours\n0,1,1\n",        // 39 stages missing
      "stage,play_hours,hours\n40,1,1\n",       // no such stage
      "stage,play_hours,hours\n0,abc,1\n",      // not a number
  };
  for (const char* text : bad) {
    std::stringstream in(text);
    SimResult r;
    EXPECT_FALSE(ReadClearsCsv(in, &r)) << text;
  }
  std::stringstream short_row("hours,play_hours,stage,first_clears,gold,crystals,rusty_coins,dps\n1,2,3\n");
  SimResult r;
  EXPECT_FALSE(ReadSeriesCsv(short_row, &r));
}

TEST(Simulation, MedianCountsNeverAsSlowest) {
  const std::vector<SimResult> runs = {Cleared({{0, 1}, {1, 4}}), Cleared({{0, 3}}), Cleared({{0, 2}, {1, 5}})};
  const auto m = MedianClearHours(runs, true);
  EXPECT_DOUBLE_EQ(m[0], 2);
  EXPECT_DOUBLE_EQ(m[1], 5);  // the run that never cleared stage 1 counts as the slowest
  EXPECT_TRUE(std::isnan(m[2]));
  const auto two = MedianClearHours({Cleared({{0, 1}}), Cleared({})}, true);
  EXPECT_DOUBLE_EQ(two[0], 1);  // the lower of two
}

TEST(Simulation, EveryProfileProgressesThroughTheRealGame) {
  const std::string dir = OwnDir("sim-test");
  ASSERT_EQ(BotProfile::Names(), (std::vector<std::string>{"active", "tapper", "casual", "idle"}));
  for (const std::string& profile : BotProfile::Names()) {
    SCOPED_TRACE(profile);
    SimOptions o;
    o.profile = profile;
    o.hours = 0.1;
    o.store_path = dir + "/" + profile + ".db";
    SimResult r;
    std::string error;
    ASSERT_TRUE(RunSimulation(o, &r, &error)) << error;
    // Six minutes of play beat the first boss and moved on to its next map, holding, tapping or
    // through the auto-attack buff.
    EXPECT_FALSE(std::isnan(r.clear_play_hours[0]));
    ASSERT_FALSE(r.samples.empty());
    EXPECT_GE(r.samples.back().stage, 1);
    EXPECT_GT(r.samples.back().levels[0], 1);  // bought damage upgrades
  }
  SimOptions o;
  o.profile = "nobody";
  SimResult r;
  std::string error;
  EXPECT_FALSE(RunSimulation(o, &r, &error));
  EXPECT_NE(error.find("nobody"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Simulation, OutputFolderTakesOneRunAtATime) {
  const std::string dir = OwnDir("sim-lock");
  SimulateArgs a;
  a.out_dir = dir;
  a.hours = 0.005;
  a.quiet = true;
  std::ostringstream out, err;
  {
    bool busy = false;
    std::string error;
    auto other = bombard::platform::FolderLock::Take(dir, "simulate.lock", &busy, &error);
    ASSERT_TRUE(other) << error;
    EXPECT_EQ(RunSimulate(a, out, err, {}), 2);
    EXPECT_NE(err.str().find("another run is writing to " + dir), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir + "/active-seed1.csv"));
  }
  // The other run is over: the folder is free again.
  err.str("");
  EXPECT_EQ(RunSimulate(a, out, err, {}), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir + "/active-seed1.csv"));
  std::filesystem::remove_all(dir);
}

}  // namespace
