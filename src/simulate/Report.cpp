/*
 * Turns simulated runs into balance figures per profile, a Markdown block that judges them against
 * goals, and a JSON band that later runs are compared with. Figures condenses one profile's runs,
 * and ReportMarkdown renders the results between two markers, by which WriteReportInto finds and
 * replaces an earlier block. Separately, MakeBand and WriteBand save early first clears, and
 * ReadBand and CompareBand hold a new run against them. A clear time of NaN means that the stage
 * was not cleared; it becomes infinity where times are ranked, because NaN has no place in an
 * order.
 */
#include "simulate/Report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/store/StoreFiles.h"

namespace bombard::simulate {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kLastStage = kSimStages - 1;
constexpr int kLuckStage = 30;
// The row titles in ReportMarkdown spell this out as 1000×, so the two must change together.
constexpr double kSittingFactor = 1000;
// The cheapest things crystals and rusty coins buy: a single draw, a relic draw.
constexpr double kCheapestCrystalPrice = 15;
constexpr double kCheapestCoinPrice = 50;
// Five minutes of play. MakeBand leaves out earlier clears, and CompareBand applies the same
// limit, widened by the tolerance, before it reports a clear as unexpected.
constexpr double kBandFromHours = 5.0 / 60;
// WriteReportInto finds the old block by this exact text. If it changes, pages written earlier no
// longer match and get a second block appended.
constexpr const char* kBegin = "<!-- report: written by bombard simulate --report; edit the text outside these markers -->";
constexpr const char* kEnd = "<!-- report: end -->";
// In the same order as the prices and amounts arrays in IdleShares, since one index serves them
// all.
const char* const kCurrencyNames[kCurrencies] = {"gold", "crystals", "rusty coins"};

// Makes an uncleared stage later than every real time, so it fails each "at most" goal and sorts
// last.
double Never(double h) { return std::isnan(h) ? kInf : h; }

// Below one hour it gives whole minutes: 0.75 becomes "45m", 1.5 becomes "1.5h", and 0.999 rounds
// up to "60m". NaN and infinity both show as "-".
std::string Hours(double h) {
  if (std::isnan(h) || std::isinf(h)) return "-";
  std::ostringstream s;
  if (h < 1) s << std::fixed << std::setprecision(0) << h * 60 << "m";
  else s << std::fixed << std::setprecision(1) << h << "h";
  return s.str();
}

std::string Percent(double f) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(0) << f * 100 << " %";
  return s.str();
}

std::string Ratio(double r) {
  if (std::isnan(r) || std::isinf(r)) return "-";
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << r << "×";
  return s.str();
}

// The pointer leads into the caller's vector and holds only while that vector is unchanged; null
// when the profile was not run.
const ProfileFigures* Named(const std::vector<ProfileFigures>& f, const std::string& name) {
  for (const ProfileFigures& p : f)
    if (p.profile == name) return &p;
  return nullptr;
}

std::string Met(bool ok) { return ok ? "met" : "not met"; }

}  // namespace

// Measures the largest gap in play hours between first clears, counting from 0 and ending at the
// last stage's clear, or at the last sample if that never came. With clears at 1, 2 and 5 hours
// and a last sample at 12, the gaps are 1, 1, 3 and 7, so the result is 7. The open end counts, so
// a run that gets stuck shows a long stretch.
double LongestStretch(const SimResult& r) {
  std::vector<double> t;
  for (int n = 0; n < kLastStage; ++n)
    if (!std::isnan(r.clear_play_hours[size_t(n)])) t.push_back(r.clear_play_hours[size_t(n)]);
  const double end = !std::isnan(r.clear_play_hours[kLastStage]) ? r.clear_play_hours[kLastStage]
                     : r.samples.empty()                           ? 0
                                                                   : r.samples.back().play_hours;
  t.push_back(end);
  std::sort(t.begin(), t.end());
  double longest = 0, last = 0;
  for (double x : t) {
    // Lower stages first cleared after the last stage do not count; the sorted list allows
    // stopping here.
    if (x > end) break;
    longest = std::max(longest, x - last);
    last = x;
  }
  return longest;
}

// For each currency, the share of play time during which the amount held was above 1000 times its
// cheapest purchase. Each sample's amounts stand for the whole interval since the sample before
// it. At a gold price of 200, the time counts once gold exceeds 200000.
std::array<double, kCurrencies> IdleShares(const SimResult& r) {
  std::array<double, kCurrencies> above{}, out{};
  double open = 0, last_play = 0;
  for (const SimSample& s : r.samples) {
    const double dt = s.play_hours - last_play;
    last_play = s.play_hours;
    if (dt <= 0) continue;  // the game was closed
    open += dt;
    const double prices[kCurrencies] = {s.gold_price, kCheapestCrystalPrice, kCheapestCoinPrice};
    const double amounts[kCurrencies] = {s.gold, s.crystals, s.coins};
    // A price of 0 means that there is nothing left to buy, so any amount above 0 counts as
    // sitting idle.
    for (int c = 0; c < kCurrencies; ++c)
      if (prices[c] > 0 ? amounts[c] > kSittingFactor * prices[c] : amounts[c] > 0) above[size_t(c)] += dt;
  }
  for (int c = 0; c < kCurrencies; ++c) out[size_t(c)] = open > 0 ? above[size_t(c)] / open : 0;
  return out;
}

// Interpolates linearly between the two nearest sorted values: for 1, 2, 4, 8 and q = 0.5 the
// position is 1.5, halfway between 2 and 4, giving 3. Needs q from 0 to 1 and no NaN in v, which
// would break the sort; an empty list gives NaN.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return kNaN;
  std::sort(v.begin(), v.end());
  const double at = q * double(v.size() - 1);
  const size_t lo = size_t(std::floor(at)), hi = size_t(std::ceil(at));
  // Interpolating between two infinities would compute infinity minus infinity, which is NaN.
  if (std::isinf(v[hi])) return kInf;
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

ProfileFigures Figures(const std::string& profile, const std::vector<SimResult>& all) {
  ProfileFigures f;
  f.profile = profile;
  std::vector<SimResult> runs;
  for (const SimResult& r : all)
    if (r.profile == profile) runs.push_back(r);
  f.runs = int(runs.size());
  f.median = MedianClearHours(runs, true);
  std::vector<double> stretch, luck;
  std::array<std::vector<double>, kCurrencies> shares;
  for (const SimResult& r : runs) {
    stretch.push_back(LongestStretch(r));
    luck.push_back(Never(r.clear_play_hours[kLuckStage]));
    const auto s = IdleShares(r);
    for (int c = 0; c < kCurrencies; ++c) shares[size_t(c)].push_back(s[size_t(c)]);
  }
  f.longest_stretch = Quantile(stretch, 0.5);
  // An uncleared run enters as infinity. With 5 seeds the 80th percentile lies at position 3.2 and
  // touches the slowest run, so one uncleared seed leaves no ratio; with 10 seeds it lies at 7.2
  // and one such seed does no harm.
  const double p80 = Quantile(luck, 0.8), p20 = Quantile(luck, 0.2);
  f.luck_ratio = std::isinf(p80) || !(p20 > 0) ? kNaN : p80 / p20;
  for (int c = 0; c < kCurrencies; ++c) f.idle_share[size_t(c)] = Quantile(shares[size_t(c)], 0.5);
  return f;
}

// Lists the stages that the supposedly faster profile cleared later. Equal times pass, as do
// stages that neither cleared, because infinity is not greater than infinity; a stage only the
// slower one cleared is listed.
std::vector<int> OrderBroken(const ProfileFigures& faster, const ProfileFigures& slower) {
  std::vector<int> out;
  for (int n = 0; n < kSimStages; ++n) {
    const double a = Never(faster.median[size_t(n)]), b = Never(slower.median[size_t(n)]);
    if (a > b) out.push_back(n);
  }
  return out;
}

std::string ReportMarkdown(const std::vector<ProfileFigures>& figures, const ReportInfo& info) {
  std::ostringstream o;
  o << kBegin << "\n\n";
  o << "Written by `" << info.command << "`: " << info.seeds << " seeds (" << info.first_seed << " to "
    << info.first_seed + uint32_t(info.seeds) - 1 << ") of " << info.hours
    << " hours of life per profile; play time (a casual player plays 10 minutes an hour), median over the seeds.\n\n";
  o << "| figure | goal |";
  for (const ProfileFigures& f : figures) o << " " << f.profile << " |";
  o << "\n|---|---|";
  for (size_t i = 0; i < figures.size(); ++i) o << "---|";
  o << "\n";
  const ProfileFigures* active = Named(figures, "active");
  // Writes one table row, with a cell per profile in the order of the header, so each cell
  // function must return the text for a single profile.
  auto row = [&](const std::string& name, const std::string& goal, auto cell) {
    o << "| " << name << " | " << goal << " |";
    for (const ProfileFigures& f : figures) o << " " << cell(f) << " |";
    o << "\n";
  };
  auto at = [](int n) { return [n](const ProfileFigures& f) { return Hours(f.median[size_t(n)]); }; };
  // Adds the verdict only when an "active" profile was run; otherwise the goal stands alone.
  auto goal_for_active = [&](const std::string& goal, auto ok) {
    return goal + (active ? ": " + Met(ok(*active)) : "");
  };
  row("stage 10", goal_for_active("≤ 30m (active)", [](const ProfileFigures& f) { return Never(f.median[10]) <= 0.5; }), at(10));
  row("stage 20", goal_for_active("≤ 4h (active)", [](const ProfileFigures& f) { return Never(f.median[20]) <= 4; }), at(20));
  row("stage 30", "", at(30));
  row("stage 39", goal_for_active("≤ 60h (active)", [](const ProfileFigures& f) { return Never(f.median[kLastStage]) <= 60; }),
      at(kLastStage));
  row("longest stretch without a new first clear before stage 39",
      goal_for_active("≤ 6h (active)", [](const ProfileFigures& f) { return f.longest_stretch <= 6; }),
      [](const ProfileFigures& f) { return Hours(f.longest_stretch); });
  // A missing ratio counts as a failure: a profile whose slower seeds never reach stage 30 must
  // not pass for lack of a number.
  bool luck_ok = true;
  for (const ProfileFigures& f : figures) luck_ok = luck_ok && !std::isnan(f.luck_ratio) && f.luck_ratio <= 3;
  row("time to stage 30, 80th over 20th percentile of the seeds", "≤ 3×: " + Met(luck_ok),
      [](const ProfileFigures& f) { return Ratio(f.luck_ratio); });
  for (int c = 0; c < kCurrencies; ++c) {
    bool ok = true;
    for (const ProfileFigures& f : figures) ok = ok && f.idle_share[size_t(c)] <= 0.1;
    row(std::string(kCurrencyNames[c]) + " above 1000× its cheapest purchase, share of play time", "≤ 10 %: " + Met(ok),
        [c](const ProfileFigures& f) { return Percent(f.idle_share[size_t(c)]); });
  }
  o << "\n";
  const ProfileFigures* tapper = Named(figures, "tapper");
  const ProfileFigures* idle = Named(figures, "idle");
  if (active && tapper && idle) {
    std::vector<int> broken = OrderBroken(*active, *tapper);
    // A stage can break both comparisons, so the joined list is sorted and made unique before it
    // is printed.
    for (int n : OrderBroken(*tapper, *idle)) broken.push_back(n);
    std::sort(broken.begin(), broken.end());
    broken.erase(std::unique(broken.begin(), broken.end()), broken.end());
    o << "Effort pays (at every stage the median active ≤ tapper ≤ idle): ";
    if (broken.empty()) {
      o << "met.\n\n";
    } else {
      o << "not met at stage" << (broken.size() > 1 ? "s" : "");
      for (size_t i = 0; i < broken.size(); ++i) o << (i ? ", " : " ") << broken[i];
      o << ".\n\n";
    }
  }
  o << "Play time to each stage's first boss clear (median; - where the median player had not cleared it):\n\n";
  o << "| stage |";
  for (const ProfileFigures& f : figures) o << " " << f.profile << " |";
  o << "\n|---|";
  for (size_t i = 0; i < figures.size(); ++i) o << "---|";
  o << "\n";
  for (int n = 0; n < kSimStages; ++n) {
    bool any = false;
    for (const ProfileFigures& f : figures) any = any || !std::isnan(f.median[size_t(n)]);
    // Stages that no profile's median player cleared get no row.
    if (!any) continue;
    o << "| " << n << " |";
    for (const ProfileFigures& f : figures) o << " " << Hours(f.median[size_t(n)]) << " |";
    o << "\n";
  }
  o << "\n![first boss clears against hours of life, a line per run](balance-stages.png)\n\n";
  o << "The check: `balance-band.json`, written with this table, holds the first clears of the first two seeds' first"
       " 6 hours of life; CTest's `balance/report_band` plays them again and fails when a clear comes more than 20 %"
       " earlier or later, or one appears that the band lacks.\n\n";
  o << kEnd << "\n";
  return o.str();
}

// Replaces the text between the markers, both included, and keeps the rest of the page. Without a
// proper pair of markers the block goes at the end, set off by a blank line; a missing or empty
// file becomes just the block.
bool WriteReportInto(const std::string& path, const std::string& block, std::string* error,
                     const std::vector<std::string>& stores) {
  std::string page;
  if (std::ifstream in(path); in) {
    std::ostringstream s;
    s << in.rdbuf();
    page = s.str();
  }
  const size_t b = page.find(kBegin), e = page.find(kEnd);
  if (b != std::string::npos && e != std::string::npos && e > b) {
    size_t after = e + std::string(kEnd).size();
    // The block ends with its own newline. Without taking the old one along, each rewrite would
    // add an empty line after the block.
    if (after < page.size() && page[after] == '\n') ++after;
    page = page.substr(0, b) + block + page.substr(after);
  } else {
    page += (page.empty() || page.back() == '\n' ? "" : "\n") + std::string(page.empty() ? "" : "\n") + block;
  }
  return platform::ReplaceOutputFile(path, stores, page, error);
}

// Keeps the runs of the first two seeds and, of those, the clears within the given life hours and
// from minute 5 of play on. A run with no such clear is still kept, so that the check plays it and
// notices clears that newly appear. The tolerance is left as Band sets it.
Band MakeBand(const std::vector<SimResult>& runs, uint32_t first_seed, double hours) {
  Band b;
  b.hours = hours;
  for (const SimResult& r : runs) {
    if (r.seed != first_seed && r.seed != first_seed + 1) continue;
    BandRun br;
    br.profile = r.profile;
    br.seed = r.seed;
    for (int n = 0; n < kSimStages; ++n) {
      // The window is measured in life hours but the lower limit in play hours; the two differ for
      // a profile that has the game open only part of each hour.
      const double play = r.clear_play_hours[size_t(n)], life = r.clear_hours[size_t(n)];
      if (!std::isnan(play) && life <= hours && play >= kBandFromHours) br.clears.push_back({double(n), play, life});
    }
    b.runs.push_back(br);
  }
  return b;
}

bool WriteBand(const Band& b, const std::string& path, std::string* error, const std::vector<std::string>& stores) {
  // The ordered type keeps the keys as inserted, which puts "runs" after the settings and gives
  // each run the same layout.
  nlohmann::ordered_json j;
  j["_about"] = "First boss clears (stage, play hours, life hours) of the first two seeds' first hours of life, from "
                "minute 5 on, written by bombard simulate --report with the balance table; the check "
                "(bombard simulate --check FILE) plays these runs again and fails when a clear moves by more than "
                "`tolerance` (relative) or one appears that is missing here.";
  j["hours"] = b.hours;
  j["tolerance"] = b.tolerance;
  // A run to a line, so that a refreshed band reads as a short diff.
  std::ostringstream text;
  // The settings are dumped as a complete object, then its end is cut off so that the runs can be
  // written by hand into the same object. This works because the last value is a number; one
  // ending in a brace would lose it.
  std::string head = j.dump(1);
  while (!head.empty() && (head.back() == '}' || head.back() == '\n')) head.pop_back();  // the closing brace
  text << head << ",\n \"runs\": [";
  for (size_t i = 0; i < b.runs.size(); ++i) {
    const BandRun& r = b.runs[i];
    nlohmann::json c = nlohmann::json::array();
    for (const auto& x : r.clears) {
      // Four decimals of an hour are steps of 0.36 s, far finer than the tolerance needs. Both
      // times are rounded alike, so life hours cannot drop below play hours, which ReadBand would
      // refuse.
      auto round = [](double v) { return std::round(v * 10000) / 10000; };
      c.push_back({int(x[0]), round(x[1]), round(x[2])});
    }
    const nlohmann::ordered_json run = {{"profile", r.profile}, {"seed", r.seed}, {"clears", c}};
    text << (i ? "," : "") << "\n  " << run.dump();
  }
  text << "\n ]\n}\n";
  return platform::WriteOutputFile(path, stores, text.str(), error);
}

// Checks the type of every value before converting it, since the JSON library throws on a wrong
// one. On failure *b may already be partly filled, so use it only after true.
bool ReadBand(const std::string& path, Band* b, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  // With exceptions switched off here, broken JSON comes back as a discarded value, which the
  // check below turns into an error.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  auto bad = [&](const std::string& what) {
    *error = path + ": " + what;
    return false;
  };
  if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
  // contains has to come first: j is const, and indexing a const object with an absent key is
  // undefined.
  auto positive = [&](const char* key) { return j.contains(key) && j[key].is_number() && j[key].get<double>() > 0; };
  if (!positive("tolerance")) return bad("\"tolerance\" must be a positive number");
  if (!positive("hours") || j["hours"].get<double>() > 10000) return bad("\"hours\" must be above 0 and at most 10000");
  b->tolerance = j["tolerance"].get<double>();
  b->hours = j["hours"].get<double>();
  if (!j.contains("runs") || !j["runs"].is_array() || j["runs"].empty()) return bad("\"runs\" must be a list of runs");
  b->runs.clear();
  for (const auto& r : j["runs"]) {
    if (!r.is_object() || !r.contains("profile") || !r["profile"].is_string() || !r.contains("seed") ||
        !r["seed"].is_number_unsigned() || !r.contains("clears") || !r["clears"].is_array())
      return bad("every run has \"profile\" (a name), \"seed\" (a whole number) and \"clears\" (a list)");
    BandRun br;
    br.profile = r["profile"].get<std::string>();
    br.seed = r["seed"].get<uint32_t>();
    for (const auto& c : r["clears"]) {
      if (!c.is_array() || c.size() != 3 || !c[0].is_number_integer() || !c[1].is_number() || !c[2].is_number())
        return bad("every clear is [stage, play hours, life hours]");
      const int stage = c[0].get<int>();
      const double play = c[1].get<double>(), life = c[2].get<double>();
      // CompareBand uses the stage as an array index without checking it, so the range has to be
      // enforced here.
      if (stage < 0 || stage >= kSimStages || !(play > 0) || !(life >= play))
        return bad("a clear needs a stage from 0 to 39, positive play hours and life hours no fewer");
      br.clears.push_back({double(stage), play, life});
    }
    b->runs.push_back(br);
  }
  return true;
}

// Compares in both directions: each clear in the band must come again at about the same play time,
// and no clear may appear that the band lacks. An empty result means that the run fits. At a
// tolerance of 0.2, a clear expected after 2 hours may come between 1.6 and 2.4.
std::vector<std::string> CompareBand(const BandRun& want, const SimResult& got, double hours, double tolerance) {
  std::vector<std::string> faults;
  const std::string who = want.profile + " seed " + std::to_string(want.seed);
  std::array<bool, kSimStages> listed{};
  for (const auto& c : want.clears) {
    const int n = int(c[0]);
    listed[size_t(n)] = true;
    const double h = got.clear_play_hours[size_t(n)];
    if (std::isnan(h)) {
      // A clear near the end may fall just past it and still be within the band.
      if (c[2] * (1 + tolerance) <= hours)
        faults.push_back(who + ": stage " + std::to_string(n) + " not cleared, expected after " + Hours(c[1]) + " of play");
    } else if (std::fabs(h - c[1]) > tolerance * c[1]) {
      faults.push_back(who + ": stage " + std::to_string(n) + " first cleared after " + Hours(h) + " of play, expected " +
                       Hours(c[1]) + " within " + std::to_string(int(tolerance * 100 + 0.5)) + " %");
    }
  }
  // Clears close to either edge of the window are let off, as they may have fallen just outside it
  // when the band was made. With 6 hours and a tolerance of 0.2, an unlisted clear is reported
  // only from 6 minutes of play on and up to 5 hours of life.
  for (int n = 0; n < kSimStages; ++n) {
    const double play = got.clear_play_hours[size_t(n)], life = got.clear_hours[size_t(n)];
    if (listed[size_t(n)] || std::isnan(play) || play < kBandFromHours * (1 + tolerance)) continue;
    if (life * (1 + tolerance) <= hours)
      faults.push_back(who + ": stage " + std::to_string(n) + " first cleared after " + Hours(play) +
                       " of play, which the band lacks");
  }
  return faults;
}

}  // namespace bombard::simulate
