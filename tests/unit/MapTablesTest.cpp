// The map screen's table as shipped, against the game rules: each map's shown hunting reward is the
// kill gold of its stage in the game's amount form, rusty coins grow more likely map by map, and the
// pages group the maps by the backdrop band of ten. Also which maps a stored boss_Clear opens.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "maps/Battle.h"
#include "state/DataController.h"
#include "state/FormatGold.h"

namespace bombard {
namespace {

// Kill gold per stage as the stage rules give it (80 x 4^n, then x3, x2 and x1.5 per stage).
constexpr float kKillGold[40] = {
    80.0f, 320.0f, 1280.0f, 5120.0f, 20480.0f, 81920.0f, 327680.0f, 1310720.0f, 5242880.0f, 20971520.0f,
    62914560.0f, 188743680.0f, 566231040.0f, 1698693120.0f, 5096079360.0f, 1.5288238e10f, 4.5864714e10f,
    1.3759414e11f, 4.1278243e11f, 1.2383473e12f, 2.4766946e12f, 4.953389e12f, 9.906778e12f,
    1.9813557e13f, 3.9627113e13f, 7.925423e13f, 1.5850845e14f, 3.170169e14f, 6.340338e14f,
    1.2680676e15f, 1.9021014e15f, 2.8531521e15f, 4.2797282e15f, 6.419592e15f, 9.629389e15f,
    1.4444082e16f, 2.1666124e16f, 3.2499186e16f, 4.874878e16f, 7.312317e16f};

nlohmann::json LoadMaps() {
  const std::string path = content::AssetDir() + "/tables/maps.json";
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(MapTable, RewardsAreTheKillGoldOfEachStage) {
  const auto t = LoadMaps();
  const auto reward = t.at("Reward").get<std::vector<std::string>>();
  ASSERT_EQ(reward.size(), 40u);
  for (int n = 0; n < 40; ++n) EXPECT_EQ(reward[n], FormatGold(kKillGold[n])) << "map " << n;
}

TEST(MapTable, CoinThresholdsStartAtANewGamesAndFallMapByMap) {
  const auto t = LoadMaps();
  const auto coin = t.at("Coin_Index").get<std::vector<float>>();
  ASSERT_EQ(coin.size(), 40u);
  // A new game plays map 0 with the stored default threshold, so the first row must match it.
  EXPECT_EQ(coin[0], DataController::FindKey("Coin_Random")->default_value);
  for (int n = 0; n < 40; ++n) {
    EXPECT_GE(coin[n], 0.0f) << "map " << n;
    EXPECT_LE(coin[n], 1000.0f) << "map " << n;
    if (n > 0) {
      EXPECT_LT(coin[n], coin[n - 1]) << "map " << n << " must pay more coins than the one before";
    }
  }
}

TEST(MapTable, NamesAreDistinctAndPagesFollowTheBandsOfTen) {
  const auto t = LoadMaps();
  const auto title = t.at("Title").get<std::vector<std::string>>();
  const auto page = t.at("Page").get<std::vector<std::string>>();
  ASSERT_EQ(title.size(), 40u);
  ASSERT_EQ(page.size(), 40u);
  EXPECT_EQ(std::set<std::string>(title.begin(), title.end()).size(), 40u);
  std::set<std::string> pages;
  for (int n = 0; n < 40; ++n) {
    EXPECT_FALSE(title[n].empty()) << "map " << n;
    EXPECT_EQ(page[n], page[n / 10 * 10]) << "map " << n << " belongs to the page of its band";
    pages.insert(page[n]);
  }
  EXPECT_EQ(pages.size(), 4u);
}

// Stored values from outside: truncated toward zero, never past the last map, none open for junk.
TEST(MapScreen, LastOpenMapFromTheStoredBossClears) {
  struct Case {
    float boss_clear;
    int32_t last;
  } cases[] = {{0, 0}, {5, 5}, {5.7f, 5}, {39, 39}, {40, 39}, {57, 39}, {1e30f, 39}, {INFINITY, 39},
               {-0.5f, 0}, {-1, -1}, {-1e30f, -1}, {-INFINITY, -1}, {NAN, -1}};
  for (const Case& c : cases) EXPECT_EQ(Battle::LastOpen(c.boss_clear, 40), c.last) << "boss_Clear " << c.boss_clear;
  EXPECT_EQ(Battle::LastOpen(3, 0), -1) << "a screen without entries opens none";
}

}  // namespace
}  // namespace bombard
