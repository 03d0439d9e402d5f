// The launcher's and the equipment screen's data tables as shipped, against the game rules: the
// bombs' sideways offset ranges per stage, and the shown factors beside the numbers they describe.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TableFile.h"

#include "combat/Bomb.h"
#include "content/Game.h"
#include "state/FormatGold.h"
#include "state/GeneralText.h"

namespace bombard {
namespace {

using tables::Floats;
using tables::LoadTable;
using tables::Texts;

// The offset range rule as the game states it, by exact stage number.
struct Range {
  float lo, hi;
};
Range RuleFor(int stage) {
  switch (stage) {
    case 0: return {-1.3f, 1.4f};
    case 1: return {-1.1f, 1.1f};
    case 2: case 3: case 4: return {-1.2f, 1.2f};
    case 5: case 6: case 7: return {-1.3f, 1.2f};
    case 8: return {-1.2f, 1.1f};
    case 9: case 10: return {-1.3f, 1.2f};
    default: return {-1.4f, 1.3f};
  }
}

TEST(LauncherTables, BombOffsetsFollowTheStageRuleRowByRow) {
  const auto t = LoadTable("bomb_offsets");
  const auto lo = Floats(t, "lo"), hi = Floats(t, "hi");
  ASSERT_EQ(lo.size(), 41u) << "stages 0..39 and the row for any other stage value";
  ASSERT_EQ(hi.size(), lo.size());
  for (int row = 0; row < 41; ++row) {
    const Range r = RuleFor(row);  // row 40 is "any other value"
    EXPECT_EQ(lo[row], r.lo) << "row " << row;
    EXPECT_EQ(hi[row], r.hi) << "row " << row;
  }
}

TEST(LauncherTables, StageValuesPickTheirRowOrTheFallback) {
  struct Case {
    float stage;
    int row;
  } cases[] = {{0, 0}, {8, 8}, {11, 11}, {39, 39}, {40, 40}, {-1, 40}, {2.5f, 40}, {99, 40}, {NAN, 40}, {INFINITY, 40}};
  for (const Case& c : cases) EXPECT_EQ(Bomb::OffsetRow(c.stage, 41), c.row) << "stage " << c.stage;
  EXPECT_EQ(Bomb::OffsetRow(3, 0), -1);
}

TEST(LauncherTables, BombFactorsRiseAndAreShownAsTheyAre) {
  const auto t = LoadTable("bombs");
  const auto damage = Floats(t, "Bomb_Damage");
  const auto shown = Texts(t, "Bomb_effect1_Index");
  const auto names = Texts(t, "Bomb_Name_Index");
  const auto drops = Texts(t, "Bomb_effect2_Index");
  ASSERT_EQ(damage.size(), 15u);
  ASSERT_EQ(shown.size(), 15u);
  ASSERT_EQ(names.size(), 15u);
  ASSERT_EQ(drops.size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    // Small factors as they are (1.5), large ones in the myriad units every amount uses (4조 3980억).
    std::string big = FormatGold(damage[i]);
    while (!big.empty() && big.back() == ' ') big.pop_back();
    EXPECT_EQ(shown[i], damage[i] < 10000 ? GeneralText(damage[i]) : big) << "bomb " << i;
    if (i > 0) EXPECT_GT(damage[i], damage[i - 1]) << "bomb " << i;
    EXPECT_FALSE(names[i].empty());
    EXPECT_FALSE(drops[i].empty());
  }
  EXPECT_EQ(damage[0], 1.0f) << "the first bomb does plain damage";
}

TEST(LauncherTables, AirplaneSpeedsAndGoldAreShownAsTheyAre) {
  const auto t = LoadTable("airplanes");
  const auto speed = Floats(t, "speed");
  const auto gold = Floats(t, "gold");
  const auto pct = Texts(t, "Airplane_effect1_Index");
  const auto goldShown = Texts(t, "Airplane_effect2_Index");
  const auto names = Texts(t, "Airplane_Name_Index");
  ASSERT_EQ(speed.size(), 11u) << "airplanes 0..9 and the fever airplane";
  ASSERT_GE(gold.size(), 10u);
  ASSERT_GE(pct.size(), 10u);
  ASSERT_GE(goldShown.size(), 10u);
  ASSERT_GE(names.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    // The shown attack speed is relative to the first airplane's interval, in whole percent.
    EXPECT_EQ(pct[i], std::to_string(int(std::lround(100.0 * speed[0] / speed[i])))) << "airplane " << i;
    EXPECT_EQ(goldShown[i], GeneralText(gold[i])) << "airplane " << i;
    EXPECT_GT(speed[i], 0.0f);
    if (i > 0) EXPECT_LT(speed[i], speed[i - 1]) << "a higher airplane attacks faster";
    if (i > 0) EXPECT_GE(gold[i], gold[i - 1]);
    EXPECT_FALSE(names[i].empty());
  }
  for (size_t i = 0; i < 10; ++i) EXPECT_LT(speed[10], speed[i]) << "the fever airplane is the fastest";
}

}  // namespace
}  // namespace bombard
