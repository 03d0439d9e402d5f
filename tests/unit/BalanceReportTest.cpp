// The balance report's figures from runs, its block in the balance page, and the band check.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "simulate/Report.h"

using namespace bombard::simulate;
namespace fs = std::filesystem;

namespace {

// Builds a run whose clears carry the same figure in play hours and in elapsed hours, with one
// sample marking where the run ends. Stages left out of the list keep SimResult's defaults. A
// stage indexes the arrays directly, so it must be a valid stage number.
SimResult MakeRun(const std::string& profile, uint32_t seed, std::initializer_list<std::pair<int, double>> clears,
              double end_play_hours) {
  SimResult r;
  r.profile = profile;
  r.seed = seed;
  for (auto [stage, h] : clears) r.clear_play_hours[size_t(stage)] = r.clear_hours[size_t(stage)] = h;
  SimSample s;
  s.hours = s.play_hours = end_play_hours;
  r.samples = {s};
  return r;
}

// A page that cannot be opened gives an empty string, which then fails the searches for expected
// text.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// In the second run the gaps are 1, 1 and 7 hours, the last from hour 2 to hour 9. The 51 hours
// after stage 39 would win if they counted.
TEST(BalanceReport, LongestStretchRunsToStage39OrTheEnd) {
  // Gaps 1, 0.5, then 4 h to the end of the run, which never cleared stage 39.
  EXPECT_DOUBLE_EQ(LongestStretch(MakeRun("active", 1, {{0, 1}, {1, 1.5}}, 5.5)), 4);
  // Stage 39 cleared: time after it does not count, the gap before it does.
  EXPECT_DOUBLE_EQ(LongestStretch(MakeRun("active", 1, {{0, 1}, {1, 2}, {39, 9}}, 60)), 7);
}

TEST(BalanceReport, QuantilesTreatNeverAsLast) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_DOUBLE_EQ(Quantile({4, 1, 3, 2, 5}, 0.5), 3);
  // Quantiles interpolate between neighbours: 0.2 of the 9 steps is position 1.8, which lies 0.8
  // of the way from 2 to 3.
  EXPECT_DOUBLE_EQ(Quantile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.2), 2.8);
  // Position 3.2 lies between two infinities. The answer must stay infinite, though subtracting
  // one from the other would give NaN.
  EXPECT_TRUE(std::isinf(Quantile({1, 2, inf, inf, inf}, 0.8)));
  std::vector<SimResult> runs;
  // Seeds 0 to 3 clear stage 30 after 1, 2, 3 and 4 hours; the last has NaN, meaning never.
  for (uint32_t s = 0; s < 5; ++s) runs.push_back(MakeRun("idle", s, {{30, s < 4 ? 1.0 + s : NAN}}, 60));
  EXPECT_TRUE(std::isnan(Figures("idle", runs).luck_ratio));  // the 80th percentile never reached stage 30
  runs.back().clear_play_hours[30] = 5;
  // With clears at 1 to 5 hours, the 80th percentile is 4.2 and the 20th is 1.8.
  EXPECT_NEAR(Figures("idle", runs).luck_ratio, 4.2 / 1.8, 1e-9);
}

TEST(BalanceReport, IdleSharesCountOpenPlayTimeOnly) {
  SimResult r;
  auto add = [&](double play, float gold, float price, float crystals) {
    SimSample s;
    s.play_hours = float(play);
    s.gold = gold, s.gold_price = price, s.crystals = crystals;
    r.samples.push_back(s);
  };
  add(1, 5e6f, 1e3f, 0);     // gold 5000× its price: sitting
  add(1, 5e6f, 1e3f, 0);     // closed (play time did not move): not counted
  add(2, 5e5f, 1e3f, 2e4f);  // 500×: in use; crystals above 15000
  add(4, 2e6f, 1e3f, 10);    // 2000× for two hours
  // Each sample weighs as much as the play time since the one before: 1, 0, 1 and 2 hours, four in
  // all. Gold sits for 1 + 2 of them, crystals for 1.
  const auto s = IdleShares(r);
  EXPECT_DOUBLE_EQ(s[0], 0.75);
  EXPECT_DOUBLE_EQ(s[1], 0.25);
  EXPECT_DOUBLE_EQ(s[2], 0);
}

TEST(BalanceReport, EffortOrderNamesTheStagesWhereItBreaks) {
  ProfileFigures a, t;
  // NaN stands for a stage never cleared. Stages that neither profile cleared must not be reported
  // as broken.
  a.median.fill(NAN), t.median.fill(NAN);
  a.median[5] = 1, t.median[5] = 2;  // holds
  a.median[6] = 3, t.median[6] = 2;  // broken
  t.median[7] = 4;                   // the faster one never cleared it: broken
  EXPECT_EQ(OrderBroken(a, t), (std::vector<int>{6, 7}));
}

TEST(BalanceReport, BlockReplacesItselfAndKeepsTheText) {
  const fs::path page = fs::temp_directory_path() / "bombard-balance-report-test.md";
  { std::ofstream(page) << "# Balance\n\nWhy we chose it.\n"; }
  std::vector<SimResult> runs = {MakeRun("active", 1, {{10, 0.4}, {20, 3}}, 60), MakeRun("tapper", 1, {{10, 0.5}}, 60),
                                 MakeRun("idle", 1, {{10, 0.3}}, 60)};
  // Figures picks out the runs of the named profile, so the same mixed list serves all three
  // calls.
  std::vector<ProfileFigures> f = {Figures("active", runs), Figures("tapper", runs), Figures("idle", runs)};
  ReportInfo info{60, 1, 1, "bombard simulate --all"};
  std::string error;
  ASSERT_TRUE(WriteReportInto(page.string(), ReportMarkdown(f, info), &error)) << error;
  { std::ofstream(page, std::ios::app) << "\nAfter the table.\n"; }
  // Moves the active clear from 24 to 45 minutes, past the 30 minute goal. The second write must
  // therefore change both the figure and the verdict, while the text before and after the block
  // stays.
  runs[0].clear_play_hours[10] = 0.75;
  f[0] = Figures("active", runs);
  ASSERT_TRUE(WriteReportInto(page.string(), ReportMarkdown(f, info), &error)) << error;
  const std::string text = Slurp(page);
  EXPECT_NE(text.find("Why we chose it."), std::string::npos);
  EXPECT_NE(text.find("After the table."), std::string::npos);
  EXPECT_NE(text.find("| stage 10 | ≤ 30m (active): not met | 45m | 30m | 18m |"), std::string::npos) << text;
  EXPECT_EQ(text.find("| 24m |"), std::string::npos);  // the first block is gone
  EXPECT_NE(text.find("not met at stage 10."), std::string::npos) << text;
  fs::remove(page);
}

TEST(BalanceReport, BandHoldsTheFirstHoursAndCatchesMovedMissingAndNewClears) {
  const std::vector<SimResult> runs = {MakeRun("active", 1, {{1, 0.01}, {8, 0.5}, {9, 2}, {12, 7}}, 60),
                                       MakeRun("active", 3, {{8, 0.5}}, 60)};
  const Band b = MakeBand(runs, 1, 6);
  ASSERT_EQ(b.runs.size(), 1u);  // seed 3 is not among the first two
  ASSERT_EQ(b.runs[0].clears.size(), 2u);  // stage 1 before minute 5 and stage 12 after 6 h are left out
  const fs::path file = fs::temp_directory_path() / "bombard-band-test.json";
  std::string error;
  ASSERT_TRUE(WriteBand(b, file.string(), &error)) << error;
  Band back;
  ASSERT_TRUE(ReadBand(file.string(), &back, &error)) << error;
  EXPECT_EQ(back.runs[0].profile, "active");
  EXPECT_EQ(back.runs[0].clears[1][0], 9);

  // A run compared with the band made from it shows no faults, even though its clears at 0.01 and
  // 7 hours were left out of the band.
  EXPECT_TRUE(CompareBand(back.runs[0], runs[0], 6, 0.2).empty());
  SimResult moved = runs[0];
  // From 2 to 2.5 hours is a shift of 25 percent, beyond the tolerance of 0.2. Stage 10 at 3 hours
  // is a clear the band does not have, well inside its 6 hours, so it is the second fault.
  moved.clear_play_hours[9] = moved.clear_hours[9] = 2.5;
  moved.clear_play_hours[10] = moved.clear_hours[10] = 3;
  const auto faults = CompareBand(back.runs[0], moved, 6, 0.2);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("stage 9 first cleared after 2.5h of play, expected 2.0h"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("stage 10"), std::string::npos);
  SimResult late = runs[0];
  late.clear_play_hours[10] = late.clear_hours[10] = 5.5;  // new, but so near the end it may fall on either side
  EXPECT_TRUE(CompareBand(back.runs[0], late, 6, 0.2).empty());
  SimResult missing = runs[0];
  // Only the play hours are wiped while clear_hours keeps its 0.5, so the fault shows that the
  // comparison goes by play time.
  missing.clear_play_hours[8] = NAN;
  EXPECT_EQ(CompareBand(back.runs[0], missing, 6, 0.2).size(), 1u);

  { std::ofstream(file) << R"({"hours": 6, "tolerance": 0.2, "runs": [{"profile": "active", "seed": 1, "clears": [[41, 1, 1]]}]})"; }
  // Stage 41 lies outside the valid stages, so reading must fail with a message instead of handing
  // back a band that names it.
  EXPECT_FALSE(ReadBand(file.string(), &back, &error));
  EXPECT_NE(error.find("a stage from 0 to 39"), std::string::npos) << error;
  { std::ofstream(file) << R"({"tolerance": 0.2, "runs": []})"; }
  // Here the hours are absent; the band is refused rather than read with an assumed length.
  EXPECT_FALSE(ReadBand(file.string(), &back, &error));
  fs::remove(file);
}

}  // namespace
