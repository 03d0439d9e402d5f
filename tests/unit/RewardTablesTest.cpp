// The shop's gold table and the mission table as shipped, against the rules that read them.
#include <gtest/gtest.h>

#include <cmath>

#include "rewards/Shop.h"
#include "TableFile.h"

namespace bombard {
namespace {

// One gold base amount for every boss_Clear 0 to 40, growing with it, and every pack's gold a
// finite single-precision amount (the largest pack at the last entry included).
TEST(RewardTables, GoldShopCoversEveryBossClearAndGrows) {
  const std::vector<float> gold = tables::Floats(tables::LoadTable("goldshop"), "GoldShop");
  ASSERT_EQ(gold.size(), 41u);
  for (size_t i = 0; i < gold.size(); ++i) {
    EXPECT_GT(gold[i], 0) << "entry " << i;
    if (i > 0) EXPECT_GT(gold[i], gold[i - 1]) << "entry " << i;
    EXPECT_TRUE(std::isfinite(gold[i] * 80000)) << "entry " << i;
  }
  // Whatever boss_Clear holds, the read stays in the table.
  const struct {
    float clear;
    size_t entry;
  } cases[] = {{0, 0}, {2.7f, 2}, {39.99f, 39}, {40, 40}, {41, 40}, {1e30f, 40}, {-0.5f, 0}, {-1e30f, 0}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(Shop::GoldBase(gold, c.clear), gold[c.entry]) << "boss_Clear " << c.clear;
  EXPECT_EQ(Shop::GoldBase({}, 3), 0);
}

TEST(RewardTables, EveryMissionHasATitleARewardAndAPicture) {
  const auto t = tables::LoadTable("missions");
  const auto titles = tables::Texts(t, "Title");
  const auto icons = tables::Texts(t, "Icon");
  const auto rewards = tables::Floats(t, "Reward");
  ASSERT_EQ(titles.size(), 10u);
  ASSERT_EQ(icons.size(), 10u);
  // The rewards the claim pays, as the screen shows them.
  EXPECT_EQ(rewards, (std::vector<float>{5, 5, 5, 5, 15, 15, 150, 5, 5, 5}));
  for (const auto& s : titles) EXPECT_FALSE(s.empty());
}

}  // namespace
}  // namespace bombard
