// The stage tables as shipped (kill and boss gold, hit points, damage-number offsets, backdrops),
// row by row against the figures of the game rules, plus the growth rules the gold figures follow.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// One stage's expected figures, shared by both tests. The first compares each field with the entry
// at index stage in the shipped JSON columns. The second checks only the gold figures here against
// each other, so a digit mistyped in this copy can be told from a wrong value in the asset.
struct StageRow {
  // Doubles as the index into the shipped columns, so it must stay within 0 to 39. Keep the rows
  // ascending and without gaps: the growth test multiplies a running figure once per row.
  int stage;
  // Gold and hit points are positive in every row, but the two offsets may be zero or negative, as
  // at stage 39 where both are -100.
  float kill_gold, boss_gold, monster_hp, boss_hp, number_offset, boss_number_offset;
  // Compared with a std::string from the JSON, so the characters are compared and not the
  // pointers.
  const char* backdrop;
};

// The game's figures, stage by stage.
const StageRow kRows[] = {
    { 0, 80.0f, 80000.0f, 10.0f, 70.0f, 200.0f, 100.0f, "Home0"},
    { 1, 320.0f, 320000.0f, 80.0f, 640.0f, 100.0f, 50.0f, "Home0"},
    { 2, 1280.0f, 1280000.0f, 480.0f, 4800.0f, 100.0f, 70.0f, "Home0"},
    { 3, 5120.0f, 5120000.0f, 2000.0f, 20000.0f, 200.0f, 50.0f, "Home0"},
    { 4, 20480.0f, 20480000.0f, 8000.0f, 80000.0f, 100.0f, -150.0f, "Home0"},
    { 5, 81920.0f, 81920000.0f, 32000.0f, 320000.0f, 100.0f, 100.0f, "Home0"},
    { 6, 327680.0f, 327680000.0f, 128000.0f, 1280000.0f, 100.0f, 0.0f, "Home0"},
    { 7, 1310720.0f, 1310720000.0f, 384000.0f, 3840000.0f, 100.0f, 30.0f, "Home0"},
    { 8, 5242880.0f, 5242880000.0f, 800000.0f, 8000000.0f, 100.0f, 0.0f, "Home0"},
    { 9, 20971520.0f, 2.097152e10f, 4800000.0f, 48000000.0f, 100.0f, -80.0f, "Home0"},
    {10, 62914560.0f, 6.291456e10f, 10000000.0f, 100000000.0f, 100.0f, 60.0f, "Home1"},
    {11, 188743680.0f, 1.8874368e11f, 30000000.0f, 300000000.0f, 100.0f, -30.0f, "Home1"},
    {12, 566231040.0f, 5.6623104e11f, 90000000.0f, 900000000.0f, 100.0f, 30.0f, "Home1"},
    {13, 1698693120.0f, 1.6986931e12f, 270000000.0f, 2700000000.0f, 200.0f, 0.0f, "Home1"},
    {14, 5096079360.0f, 5.0960794e12f, 540000000.0f, 5400000000.0f, 100.0f, 100.0f, "Home1"},
    {15, 1.5288238e10f, 1.5288238e13f, 1620000000.0f, 1.62e10f, 100.0f, 30.0f, "Home1"},
    {16, 4.5864714e10f, 4.5864714e13f, 6480000000.0f, 6.48e10f, 100.0f, 30.0f, "Home1"},
    {17, 1.3759414e11f, 1.3759414e14f, 1.944e10f, 1.944e11f, 100.0f, -30.0f, "Home1"},
    {18, 4.1278243e11f, 4.1278243e14f, 5.832e10f, 5.832e11f, 100.0f, 100.0f, "Home1"},
    {19, 1.2383473e12f, 1.2383473e15f, 3.4992e11f, 3.4992e12f, 100.0f, 100.0f, "Home1"},
    {20, 2.4766946e12f, 2.4766945e15f, 1.04976e12f, 1.04976e13f, 100.0f, 20.0f, "Home2"},
    {21, 4.953389e12f, 4.953389e15f, 4.19904e12f, 4.19904e13f, 100.0f, -50.0f, "Home2"},
    {22, 9.906778e12f, 9.906778e15f, 1.679616e13f, 1.679616e14f, 100.0f, 20.0f, "Home2"},
    {23, 1.9813557e13f, 1.9813556e16f, 6.718464e13f, 6.718464e14f, 100.0f, -5.0f, "Home2"},
    {24, 3.9627113e13f, 3.962711e16f, 2.0155392e14f, 2.0155392e15f, 100.0f, 100.0f, "Home2"},
    {25, 7.925423e13f, 7.925422e16f, 4.0310785e14f, 4.0310783e15f, 100.0f, 20.0f, "Home2"},
    {26, 1.5850845e14f, 1.5850845e17f, 1.20932e15f, 1.20932e16f, 50.0f, 50.0f, "Home2"},
    {27, 3.170169e14f, 3.170169e17f, 4.83729e15f, 4.83729e16f, 200.0f, -30.0f, "Home2"},
    {28, 6.340338e14f, 6.340338e17f, 1.93492e16f, 1.93492e17f, 100.0f, -30.0f, "Home2"},
    {29, 1.2680676e15f, 1.2680676e18f, 1.16095e17f, 1.16095e18f, 100.0f, -30.0f, "Home2"},
    {30, 1.9021014e15f, 1.9021014e18f, 4.6438e17f, 4.6438e18f, 53.0f, 0.0f, "Home3"},
    {31, 2.8531521e15f, 2.853152e18f, 1.39314e18f, 1.39314e19f, -40.0f, -80.0f, "Home3"},
    {32, 4.2797282e15f, 4.2797283e18f, 5.57256e18f, 5.57256e19f, 200.0f, 10.0f, "Home3"},
    {33, 6.419592e15f, 6.419592e18f, 2.22903e19f, 2.22903e20f, 100.0f, 0.0f, "Home3"},
    {34, 9.629389e15f, 9.629389e18f, 8.9161e19f, 8.9161e20f, 20.0f, 0.0f, "Home3"},
    {35, 1.4444082e16f, 1.4444083e19f, 2.67483e20f, 2.67483e21f, 100.0f, 0.0f, "Home3"},
    {36, 2.1666124e16f, 2.1666e19f, 1.06993e21f, 1.06993e22f, 100.0f, 70.0f, "Home3"},
    {37, 3.2499186e16f, 3.2499e19f, 4.27973e21f, 4.27973e22f, 70.0f, -10.0f, "Home3"},
    {38, 4.874878e16f, 4.8748e19f, 1.28392e22f, 1.28392e23f, 0.0f, -70.0f, "Home3"},
    {39, 7.312317e16f, 7.3123e19f, 7.70351e22f, 7.70351e23f, -100.0f, -100.0f, "Home3"},
};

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

TEST_F(StageTablesTest, EveryRowHoldsTheGameFigures) {
  const auto kill = Floats("KillGold"), boss = Floats("BossGold");
  const auto hp = Floats("MonsterHp"), boss_hp = Floats("BossHp");
  const auto offset = Floats("NumberOffset"), boss_offset = Floats("BossNumberOffset");
  const auto backdrop = table_.at("Backdrop").get<std::vector<std::string>>();
  // The row loop indexes with operator[], which does no bounds check, so a column of the wrong
  // length has to end the test before that loop starts.
  for (const auto* column : {&kill, &boss, &hp, &boss_hp, &offset, &boss_offset})
    ASSERT_EQ(column->size(), 40u);
  ASSERT_EQ(backdrop.size(), 40u);
  // EXPECT lets the loop carry on after a mismatch, so a single run lists each wrong figure with
  // its column and stage.
  for (const StageRow& r : kRows) {
    const size_t i = size_t(r.stage);
    // Exact single-precision equality: the shipped decimals must name the same values.
    EXPECT_EQ(kill[i], r.kill_gold) << "KillGold, stage " << r.stage;
    EXPECT_EQ(boss[i], r.boss_gold) << "BossGold, stage " << r.stage;
    EXPECT_EQ(hp[i], r.monster_hp) << "MonsterHp, stage " << r.stage;
    EXPECT_EQ(boss_hp[i], r.boss_hp) << "BossHp, stage " << r.stage;
    EXPECT_EQ(offset[i], r.number_offset) << "NumberOffset, stage " << r.stage;
    EXPECT_EQ(boss_offset[i], r.boss_number_offset) << "BossNumberOffset, stage " << r.stage;
    EXPECT_EQ(backdrop[i], r.backdrop) << "Backdrop, stage " << r.stage;
  }
}

// Guards the figures above against a slip of a digit: kill gold grows x4 per stage to stage 9, then
// x3, x2 and x1.5 per band of ten; the boss pays 1000 kills' gold up to stage 18 and about that to 35.
TEST_F(StageTablesTest, GoldFollowsItsGrowthRules) {
  // Starts as stage 0's kill gold and is carried from row to row, never reset from the table, so
  // an error in one row cannot hide by shifting the rows after it.
  float kill = 80;
  for (const StageRow& r : kRows) {
    const int s = r.stage;
    // The factor belongs to the step into stage s: stage 9 is 5242880 x 4 = 20971520, and stage 10
    // is 20971520 x 3 = 62914560. Stage 0 is skipped because kill already holds its figure.
    if (s > 0) kill = kill * (s <= 9 ? 4.0f : s <= 19 ? 3.0f : s <= 29 ? 2.0f : 1.5f);
    // The tolerance is relative because the figures run from 80 to about 7.3e16. It leaves room
    // for the rounding that the running product picks up in single precision.
    EXPECT_NEAR(r.kill_gold, kill, std::abs(kill) * 2e-7f) << "stage " << s;
    // Exact to stage 18, within single-precision rounding to 35, the rounder figures after that.
    const float tolerance = s <= 18 ? 0.0f : s <= 35 ? r.boss_gold * 2e-7f : r.boss_gold * 1e-4f;
    // At stage 36 the product is about 2.1666124e19 against 2.1666e19 in the row. That gap of
    // about 1.24e14 fits the 1e-4 tolerance of about 2.17e15, but would fail the 2e-7 one used up
    // to stage 35.
    EXPECT_NEAR(r.boss_gold, 1000.0f * r.kill_gold, tolerance) << "stage " << s;
  }
}

}  // namespace
