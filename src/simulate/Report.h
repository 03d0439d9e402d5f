#pragma once
// The balance report: the goals' figures per profile from a set of runs, written into the balance
// page between its markers, and the band of the first hours of the first two seeds that the check
// plays again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulate/Simulation.h"

namespace bombard::simulate {

inline constexpr int kCurrencies = 3;  // gold, crystals, rusty coins

struct ProfileFigures {
  std::string profile;
  int runs = 0;
  std::array<double, kSimStages> median{};  // play hours to each first clear; NaN where the median never did
  double longest_stretch = 0;  // play hours without a new first clear before stage 39 (median over runs)
  double luck_ratio = 0;       // time to stage 30: 80th over 20th percentile of the runs; NaN when the 80th never
  std::array<double, kCurrencies> idle_share{};  // share of play time above 1000× the cheapest purchase (median)
};

// The longest play time of one run between first clears (from the start, up to stage 39's or the run's end).
double LongestStretch(const SimResult& r);
// The share of the run's play time (game open) that each currency sat above 1000× its cheapest purchase.
std::array<double, kCurrencies> IdleShares(const SimResult& r);
// The q-quantile (0..1, linear between ranks) of values that may be infinite.
double Quantile(std::vector<double> v, double q);

ProfileFigures Figures(const std::string& profile, const std::vector<SimResult>& runs);

// The stages (in order) where a median of `slower` is ahead of `faster`'s (a never counts as last).
std::vector<int> OrderBroken(const ProfileFigures& faster, const ProfileFigures& slower);

struct ReportInfo {
  double hours = 0;
  uint32_t first_seed = 1;
  int seeds = 0;
  std::string command;  // the command that wrote it
};

// The markdown block: figures against the goals, the stage table, the plot and the check.
std::string ReportMarkdown(const std::vector<ProfileFigures>& figures, const ReportInfo& info);
// Puts `block` between the report markers of the page at `path` (appended when it has none). The
// page is replaced whole; like every output here, it is refused when it is a file of one of `stores`.
bool WriteReportInto(const std::string& path, const std::string& block, std::string* error,
                     const std::vector<std::string>& stores = {});

// The band: per run of the first two seeds, the first clears in its first `hours` of life (from minute 5 on).
struct BandRun {
  std::string profile;
  uint32_t seed = 0;
  std::vector<std::array<double, 3>> clears;  // stage, play hours, life hours
};
struct Band {
  double hours = 6;
  double tolerance = 0.2;
  std::vector<BandRun> runs;
};
Band MakeBand(const std::vector<SimResult>& runs, uint32_t first_seed, double hours);
bool WriteBand(const Band& b, const std::string& path, std::string* error, const std::vector<std::string>& stores = {});
bool ReadBand(const std::string& path, Band* b, std::string* error);
// Each clear of the band within the tolerance of the run's, and no clear the band lacks; a line per fault.
std::vector<std::string> CompareBand(const BandRun& want, const SimResult& got, double hours, double tolerance);

}  // namespace bombard::simulate
