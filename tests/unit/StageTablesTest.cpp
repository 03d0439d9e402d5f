// The stage table as shipped (kill and boss gold, hit points, backdrops), read from the one table the
// game reads and held to the rules its figures follow.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// GoogleTest builds a new fixture for each test, so the table is read and parsed afresh every
// time. A failed ASSERT in SetUp keeps the test body from running, which lets the bodies use
// table_ as an object without checking it again.
class StageTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(BOMBARD_ASSET_DIR) + "/tables/stages.json";
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "cannot open " << path;
    // The nullptr stands for no parser callback and false turns exceptions off. Bad JSON then
    // yields a discarded value, which the next check reports together with the path.
    table_ = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(table_.is_discarded()) << path << " is not valid JSON";
    // Valid JSON may still be an array or a bare number, and looking up a column by name in those
    // would throw.
    ASSERT_TRUE(table_.is_object());
  }

  // A missing column makes at() throw, and so does get<float>() on an entry such as a string;
  // GoogleTest reports either as a failure of the running test. The length is not looked at here,
  // so callers check it before indexing.
  std::vector<float> Floats(const char* column) {
    std::vector<float> out;
    for (const auto& v : table_.at(column)) out.push_back(v.get<float>());
    return out;
  }

  nlohmann::json table_;
};

// Every column has a row for each of the 40 stages, and the backdrop changes every ten stages.
TEST_F(StageTablesTest, EveryColumnHasFortyStagesAndTheBackdropChangesEveryTen) {
  for (const char* column : {"KillGold", "BossGold", "MonsterHp", "BossHp", "NumberOffset", "BossNumberOffset"})
    EXPECT_EQ(Floats(column).size(), 40u) << column;
  const auto backdrop = table_.at("Backdrop").get<std::vector<std::string>>();
  ASSERT_EQ(backdrop.size(), 40u);
  for (size_t s = 0; s < backdrop.size(); ++s) EXPECT_EQ(backdrop[s], "Home" + std::to_string(s / 10)) << "stage " << s;
}

// Guards the shipped figures against a slip of a digit: kill gold grows x4 per stage to stage 9,
// then x3, x2 and x1.5 per band of ten from 80; the boss pays 1000 kills' gold up to stage 18 and
// about that to 35.
TEST_F(StageTablesTest, GoldFollowsItsGrowthRules) {
  const auto kill_gold = Floats("KillGold"), boss_gold = Floats("BossGold");
  ASSERT_EQ(kill_gold.size(), boss_gold.size());
  float kill = 80;
  for (size_t i = 0; i < kill_gold.size(); ++i) {
    const int s = int(i);
    if (s > 0) kill = kill * (s <= 9 ? 4.0f : s <= 19 ? 3.0f : s <= 29 ? 2.0f : 1.5f);
    EXPECT_NEAR(kill_gold[i], kill, std::abs(kill) * 2e-7f) << "stage " << s;
    // Exact to stage 18, within single-precision rounding to 35, the rounder figures after that.
    const float tolerance = s <= 18 ? 0.0f : s <= 35 ? boss_gold[i] * 2e-7f : boss_gold[i] * 1e-4f;
    EXPECT_NEAR(boss_gold[i], 1000.0f * kill_gold[i], tolerance) << "stage " << s;
  }
}

// Monsters grow stronger every stage, and a stage's boss has ten times its monster's hit points
// (seven and eight times on the first two stages), to single-precision rounding.
TEST_F(StageTablesTest, HitPointsRiseEveryStageAndTheBossHasTenTimesTheMonsters) {
  const auto hp = Floats("MonsterHp"), boss_hp = Floats("BossHp");
  ASSERT_EQ(hp.size(), boss_hp.size());
  for (size_t i = 0; i < hp.size(); ++i) {
    if (i > 0) EXPECT_GT(hp[i], hp[i - 1]) << "stage " << i;
    const float times = i == 0 ? 7.0f : i == 1 ? 8.0f : 10.0f;
    EXPECT_NEAR(boss_hp[i], times * hp[i], times * hp[i] * 2e-7f) << "stage " << i;
  }
}

}  // namespace
