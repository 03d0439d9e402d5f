// The draw screen's odds tables and the relic table as shipped, against the game's rules: every
// row, the tiling of the whole range, the shares the real random source gives over a million
// draws, and the texts built from the tables (the odds window, the relic screen's second line).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TableFile.h"

#include "content/Game.h"
#include "draws/DrawOdds.h"
#include "draws/DrawTable.h"
#include "platform/engine/Random.h"
#include "upgrades/Relic.h"

namespace bombard {
namespace {

using tables::Floats;
using tables::LoadTable;
using tables::Texts;

// One range of r and the kind it gives, with both ends included: {1, 232901, 432900} covers 200000
// values, and the next row has to start at 432901.
struct Row {
  int kind;
  int from, to;
};

// What one shipped table must contain. The rows are in the order of the file, since the tests
// compare them by position, and a kind may appear in more than one row.
struct Rule {
  const char* table;
  int last;  // r runs from 0 to this, both included
  std::vector<Row> rows;
};

// The rules as the game states them, row by row.
const std::vector<Rule>& Rules() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every test. In draw_bombs20000, draw_bombs5000 and draw_airplanes5000 the last row goes
  // back to the kind of the first, which takes up the rest of the range.
  static const std::vector<Rule> rules = {
      {"draw_bombs", 1000000,
       {{0, 0, 232900}, {1, 232901, 432900}, {2, 432901, 602900}, {3, 602901, 732900}, {4, 732901, 822900},
        {5, 822901, 892900}, {6, 892901, 942900}, {7, 942901, 972900}, {8, 972901, 982900}, {9, 982901, 989900},
        {10, 989901, 994900}, {11, 994901, 997900}, {12, 997901, 998900}, {13, 998901, 999600}, {14, 999601, 1000000}}},
      {"draw_bombs20000", 1000000,
       {{8, 0, 900000}, {9, 900001, 950000}, {10, 950001, 960000}, {11, 960001, 965000}, {12, 965001, 966000},
        {13, 966001, 966500}, {14, 966501, 966600}, {8, 966601, 1000000}}},
      {"draw_bombs5000", 1000000,
       {{5, 0, 800000}, {6, 800001, 900000}, {7, 900001, 950000}, {8, 950001, 960000}, {9, 960001, 965000},
        {10, 965001, 966000}, {11, 966001, 966500}, {12, 966501, 966600}, {13, 966601, 966650}, {14, 966651, 966660},
        {5, 966661, 1000000}}},
      {"draw_airplanes", 1000000,
       {{0, 0, 300000}, {1, 300001, 528000}, {2, 528001, 698000}, {3, 698001, 828000}, {4, 828001, 928000},
        {5, 928001, 978000}, {6, 978001, 988000}, {7, 988001, 995000}, {8, 995001, 999000}, {9, 999001, 1000000}}},
      {"draw_airplanes5000", 1000000,
       {{5, 0, 800000}, {6, 800001, 900000}, {7, 900001, 950000}, {8, 950001, 960000}, {9, 960001, 965000},
        {5, 965001, 1000000}}},
      {"relics", 900000,
       {{0, 0, 100000},         {1, 100001, 200000},  {2, 200001, 300000},  {3, 300001, 400000},
        {4, 400001, 500000},    {5, 500001, 600000},  {6, 600001, 700000},  {7, 700001, 713000},
        {8, 713001, 726000},    {9, 726001, 739000},  {10, 739001, 770000}, {11, 770001, 780000},
        {12, 780001, 790000},   {13, 790001, 800000}, {14, 800001, 810000}, {15, 810001, 820000},
        {16, 820001, 830000},   {17, 830001, 840000}, {18, 840001, 850000}, {19, 850001, 860000},
        {20, 860001, 870000},   {21, 870001, 880000}, {22, 880001, 890000}, {23, 890001, 900000}}},
  };
  return rules;
}

TEST(DrawTables, EveryRowIsTheRulesRow) {
  for (const Rule& rule : Rules()) {
    // Adds the table's name to any failure in this round of the loop.
    SCOPED_TRACE(rule.table);
    const auto t = LoadTable(rule.table);
    const auto kind = Floats(t, "kind"), from = Floats(t, "from"), to = Floats(t, "to");
    // These must hold before the loop, which indexes all three columns by the rule's row count.
    ASSERT_EQ(kind.size(), rule.rows.size());
    ASSERT_EQ(from.size(), rule.rows.size());
    ASSERT_EQ(to.size(), rule.rows.size());
    for (size_t i = 0; i < rule.rows.size(); ++i) {
      // Exact comparison works because a float holds every whole number up to 16777216, well above
      // the largest bound here.
      EXPECT_EQ(kind[i], float(rule.rows[i].kind)) << "row " << i;
      EXPECT_EQ(from[i], float(rule.rows[i].from)) << "row " << i;
      EXPECT_EQ(to[i], float(rule.rows[i].to)) << "row " << i;
    }
  }
}

TEST(DrawTables, RangesTileTheWholeDrawWithNoGapOrOverlap) {
  for (const Rule& rule : Rules()) {
    SCOPED_TRACE(rule.table);
    const auto t = LoadTable(rule.table);
    const auto from = Floats(t, "from"), to = Floats(t, "to");
    std::string why;
    EXPECT_TRUE(DrawTable::Tiles(from, to, &why)) << why;
    // back() on an empty list is undefined, so the test stops here if the column is empty.
    ASSERT_FALSE(to.empty());
    EXPECT_EQ(to.back(), float(rule.last));
    // The rows include their upper end while the random source leaves its own out, hence the one
    // more: 1000001 for a table ending at 1000000.
    EXPECT_EQ(DrawTable::Upper(to), rule.last + 1) << "the draw asks for 0 up to, not including, this";
  }
  // The check itself: a gap, an overlap and a late start are caught.
  std::string why;
  // In the first, 10 belongs to no row; in the second, 9 belongs to two; in the third, 0 belongs
  // to none. The last starts its second row right after 9 and passes.
  EXPECT_FALSE(DrawTable::Tiles({0, 11}, {9, 20}, &why));
  EXPECT_FALSE(DrawTable::Tiles({0, 9}, {9, 20}, &why));
  EXPECT_FALSE(DrawTable::Tiles({1, 10}, {9, 20}, &why));
  EXPECT_TRUE(DrawTable::Tiles({0, 10}, {9, 20}, &why)) << why;
}

// Checks both sides of each bound: 10 still belongs to the first row and 11 to the second. An r
// past the last row, here 31, gives 5, and empty lists give kind 0.
TEST(DrawTables, PickGivesTheKindOfTheRowHoldingR) {
  const std::vector<float> kind = {5, 6, 5}, to = {10, 20, 30};
  struct Case {
    int r, kind;
  } cases[] = {{0, 5}, {10, 5}, {11, 6}, {20, 6}, {21, 5}, {30, 5}, {31, 5}};
  for (const Case& c : cases) EXPECT_EQ(DrawTable::Pick(kind, to, c.r), c.kind) << "r = " << c.r;
  EXPECT_EQ(DrawTable::Pick({}, {}, 3), 0);
}

// A million draws through the game's own random source land in each kind as often as its share
// says, within five standard deviations of the count expected.
TEST(DrawTables, AMillionRealDrawsGiveEveryShare) {
  constexpr int kDraws = 1000000;
  // The fixed seed makes every run the same. All tables draw from this one source in turn, so
  // adding or reordering rules changes the draws the later tables get.
  platform::Random random(12345);
  for (const Rule& rule : Rules()) {
    SCOPED_TRACE(rule.table);
    const auto t = LoadTable(rule.table);
    const auto kind = Floats(t, "kind"), from = Floats(t, "from"), to = Floats(t, "to");
    // Room for the largest kind in any table, 23 in relics. A table with a higher kind would write
    // past the end of the counts, so raise this with it.
    const int32_t kinds = 24;
    std::vector<int> counts(kinds, 0);
    const int32_t upper = DrawTable::Upper(to);
    for (int i = 0; i < kDraws; ++i) ++counts[size_t(DrawTable::Pick(kind, to, random.RangeInt(0, upper)))];
    std::vector<double> expected(kinds, 0);
    // Adds up because a kind can hold two rows: kind 8 of draw_bombs20000 has 900001 + 33400 =
    // 933401 of the 1000001 values.
    for (const Row& row : rule.rows) expected[size_t(row.kind)] += double(row.to - row.from + 1) / double(rule.last + 1);
    for (int k = 0; k < kinds; ++k) {
      const double mean = expected[size_t(k)] * kDraws;
      // The standard deviation of a binomial count. Kind 14 of draw_bombs5000 has 10 values in
      // 1000001, so about 10 draws are expected, with a deviation near 3.2 and a tolerance near
      // 16.
      const double sd = std::sqrt(kDraws * expected[size_t(k)] * (1 - expected[size_t(k)]));
      // For a kind the table lacks, mean and deviation are both 0, so a single draw of it fails.
      // The tiny addend only absorbs rounding.
      EXPECT_LE(std::fabs(counts[size_t(k)] - mean), 5 * sd + 1e-9) << "kind " << k << ": " << counts[size_t(k)]
                                                                    << " draws, expected about " << mean;
    }
  }
}

TEST(DrawTables, RelicStepsPrefixesAndShownFactorsAreTheRules) {
  const auto t = LoadTable("relics");
  // What each relic must have: the multiplier it raises, the amount added per step, and the text
  // and factor the screen shows for it.
  struct Own {
    const char* multiplier;
    float step;
    const char* prefix;
    float shown;
  };
  // The position in this list is the relic's number, matching the table's rows. Several relics
  // share a multiplier, such as 6 and 7 with RelicGold_x, so the order matters.
  const Own own[24] = {
      {"RelicDamage_x", 0.03f, "공격력 + ", 3},
      {"RelicCriticalper_x", 0.005f, "크리티컬 확률 + ", 0.5f},
      {"RelicFever_x", 0.005f, "폭주하는 비행기 시간 + ", 0.5f},
      {"RelicCoin_x", 0.005f, "녹슨 동전 획득량 ", 0.5f},
      {"RelicFeverDamage_x", 0.02f, "폭주하는 비행기 공격력 + ", 2},
      {"RelicSpeed_x", 0.01f, "공격 속도 + ", 1},
      {"RelicGold_x", 0.02f, "골드 획득량 + ", 2},
      {"RelicGold_x", 0.03f, "골드 획득량 + ", 3},
      {"RelicCriticalper_x", 0.01f, "크리티컬 확률 + ", 1},
      {"RelicFever_x", 0.01f, "폭주하는 비행기 시간 + ", 1},
      {"RelicCoin_x", 0.01f, "녹슨 동전 획득량 ", 1},
      {"RelicFeverDamage_x", 0.04f, "폭주하는 비행기 공격력 + ", 4},
      {"RelicSpeed_x", 0.02f, "공격 속도 + ", 2},
      {"RelicDamage_x", 0.06f, "공격력 + ", 6},
      {"RelicDroneDamage_x", 0.03f, "드론 공격력 + ", 3},
      {"RelicDamage_x", 0.04f, "공격력 + ", 4},
      {"RelicDamage_x", 0.07f, "공격력 + ", 7},
      {"RelicDroneCriticalper_x", 0.005f, "드론 크리티컬 확률 + ", 0.5f},
      {"RelicDroneCritical_x", 0.03f, "드론 크리티컬 공격력 + ", 3},
      {"RelicDroneDamage_x", 0.06f, "드론 공격력 + ", 6},
      {"RelicDroneCritical_x", 0.04f, "드론 크리티컬 공격력 + ", 4},
      {"RelicDroneDamage_x", 0.1f, "드론 공격력 + ", 10},
      {"RelicFeverDamage_x", 0.04f, "폭주하는 비행기 공격력 + ", 4},
      {"RelicDroneCritical_x", 0.06f, "드론 크리티컬 공격력 + ", 6},
  };
  const auto multiplier = Texts(t, "multiplier");
  const auto prefix = Texts(t, "effect2_prefix");
  const auto names = Texts(t, "RelicNameIndex");
  const auto step = Floats(t, "step"), shown = Floats(t, "effect2_factor");
  ASSERT_EQ(multiplier.size(), 24u);
  ASSERT_EQ(prefix.size(), 24u);
  ASSERT_EQ(step.size(), 24u);
  ASSERT_EQ(shown.size(), 24u);
  ASSERT_EQ(names.size(), 24u);
  for (size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(multiplier[i], own[i].multiplier) << "relic " << i;
    EXPECT_EQ(step[i], own[i].step) << "relic " << i;
    EXPECT_EQ(prefix[i], own[i].prefix) << "relic " << i;
    EXPECT_EQ(shown[i], own[i].shown) << "relic " << i;
    // Not an exact comparison, because a step such as 0.03 has no exact float and a hundred times
    // it may miss 3 slightly.
    EXPECT_NEAR(shown[i], step[i] * 100, 1e-4) << "relic " << i << ": the screen must show the step the draw adds";
  }
  // A set drops duplicates, so 24 entries remain only if no two names are equal. One empty name
  // would still pass, which is why the next line looks for those.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 24u) << "every relic has a name of its own";
  for (const std::string& n : names) EXPECT_FALSE(n.empty());
}

TEST(DrawTables, OddsTextListsEveryKindWithItsShare) {
  const auto t = LoadTable("draw_airplanes5000");
  DrawTable table;
  table.title = "비행선";
  table.kind = Floats(t, "kind");
  table.from = Floats(t, "from");
  table.to = Floats(t, "to");
  // Made-up names, found by kind, so the expected text does not depend on the shipped ones. The
  // table holds kinds 5 to 9 only, so a0 to a4 must not appear.
  table.names = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};
  // Kind 5 holds both ends of the range: 835001 values of 1000001.
  EXPECT_EQ(DrawOdds::Text(table), "비행선\na5  83.5%\na6  10%\na7  5%\na8  1%\na9  0.5%");
  // The shares are already percentages. They are rounded to three decimals and then lose trailing
  // zeros: 23.29007671 becomes 23.290 and shows as 23.29%.
  struct Case {
    double share;
    const char* text;
  } cases[] = {{23.29007671, "23.29%"}, {11.1110988, "11.111%"}, {0.00099999, "0.001%"}, {1.44444, "1.444%"}, {100, "100%"}};
  for (const Case& c : cases) EXPECT_EQ(DrawOdds::Percent(c.share), c.text);
}

// The shown value is count times factor, without needless decimals: 3 x 0.5 gives 1.5 and 4 x 1
// gives 4. Zeros that belong to the whole number stay, as in 20 x 10 = 200.
TEST(DrawTables, RelicSecondLineValues) {
  struct Case {
    float count, factor;
    const char* text;
  } cases[] = {{3, 0.5f, "1.5"}, {7, 0.5f, "3.5"}, {20, 10, "200"}, {4, 1, "4"}, {0, 3, "0"}, {19, 7, "133"}, {13, 2, "26"}};
  for (const Case& c : cases) EXPECT_EQ(Relic::ShownValue(c.count, c.factor), c.text) << c.count << " x " << c.factor;
}

}  // namespace
}  // namespace bombard
