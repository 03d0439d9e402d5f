#pragma once
// One bot playing the real game for a number of hours, sampled into a time series, with the play
// time to each stage's first boss clear.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "simulate/Bot.h"

namespace bombard::simulate {

inline constexpr int kSimStages = 40;
inline constexpr int kUpgradeLines = 7;

struct SimOptions {
  std::string profile = "active";
  double hours = 1;           // hours of the player's life (a casual player's closed hours count too)
  uint32_t seed = 1;
  std::string store_path;     // the store the bot plays on (a fresh file)
  float frame_time = 1.0f / 30;  // a phone's frame at 30 per second
  double sample_seconds = 60;    // one row of the time series per minute of the player's life
};

struct SimSample {
  double hours = 0;        // the player's life so far
  double play_hours = 0;   // time the game was open
  float stage = 0, clears = 0, gold = 0, crystals = 0, coins = 0, dps = 0;
  float gold_price = 0;  // the cheapest stat upgrade gold can still buy (0: none left)
  float bomb = 0, airplane = 0, drone = 0, relics = 0;  // equipped kinds, drone level, relic copies
  float draws = 0;  // items drawn so far, every currency
  std::array<float, kUpgradeLines> levels{};
};

struct SimResult {
  std::string profile;
  uint32_t seed = 0;
  std::vector<SimSample> samples;
  int field_emptied = 0;  // times the bot found no monster for 5 s and chose the map again
  // Play hours and life hours at which each stage's boss was first beaten; NaN when never.
  std::array<double, kSimStages> clear_play_hours;
  std::array<double, kSimStages> clear_hours;
  SimResult() {
    clear_play_hours.fill(std::numeric_limits<double>::quiet_NaN());
    clear_hours.fill(std::numeric_limits<double>::quiet_NaN());
  }
};

// Plays `options.hours` with the named profile. False with `error` when the profile is unknown or
// the game cannot start. `progress` (may be empty) hears the fraction done now and then.
bool RunSimulation(const SimOptions& options, SimResult* result, std::string* error,
                   const std::function<void(double)>& progress = {});

// The time series as CSV, one header line and a row per sample.
void WriteSeriesCsv(const SimResult& r, std::ostream& out);
// stage,play_hours,hours per first clear ("" for a stage never cleared).
void WriteClearsCsv(const SimResult& r, std::ostream& out);
// Reads what WriteClearsCsv wrote; false on a malformed file.
bool ReadClearsCsv(std::istream& in, SimResult* r);
// Reads what WriteSeriesCsv wrote; false on a malformed file.
bool ReadSeriesCsv(std::istream& in, SimResult* r);

// The median over runs of the play hours to each first clear; NaN where half or more never cleared.
std::array<double, kSimStages> MedianClearHours(const std::vector<SimResult>& runs, bool play_time);

}  // namespace bombard::simulate
