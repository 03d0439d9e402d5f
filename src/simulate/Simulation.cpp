/*
 * Plays one bot through the game frame by frame on a simulated clock and records samples and first
 * clear times, then saves, loads and summarises such results. RunSimulation keeps two clocks: life
 * runs through every hour, while play advances only when the game is open. The bot acts through
 * the GameDriver, and DamageMeter watches the field to give each sample its damage rate. The CSV
 * writers and readers are pairs that must agree on column order, with an empty cell standing for
 * NaN. MedianClearHours joins several runs into one figure per stage.
 */
#include "simulate/Simulation.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <sstream>

#include "combat/Monster.h"
#include "platform/engine/GameObject.h"

namespace bombard::simulate {

namespace {

const char* const kLevelKeys[kUpgradeLines] = {"DamageLevel", "CriticalLevel", "CriticalperLevel", "FeverLevel",
                                               "Drone_Level", "Drone_CriticalLevel", "Drone_CriticalperLevel"};

// Damage dealt, measured as the hit points the monsters on the field lose.
class DamageMeter {
 public:
  // Adds up drops of the hit point bar between calls; a rise only moves the reference. When the
  // monster changes, its remaining points count only if Hunt rose: last seen at 30 and then
  // killed, it adds 30, but sent away it adds nothing.
  void Look(GameDriver& g) {
    auto* m = dynamic_cast<Monster*>(g.Find("Monster"));
    const platform::Slider* bar = m && m->Hp_Bar && m->Hp_Bar->slider ? &*m->Hp_Bar->slider : nullptr;
    if (m != monster_) {
      // The last one left the field: killed when the kill count rose, otherwise it was sent away.
      const double hunt = g.Read("Hunt");
      if (monster_ && hunt > hunt_) total_ += last_hp_;
      hunt_ = hunt;
      monster_ = m;
      last_hp_ = bar ? bar->value : 0;
      return;
    }
    if (bar) {
      if (bar->value < last_hp_) total_ += last_hp_ - bar->value;
      last_hp_ = bar->value;
    }
  }
  // Damage per second since the last call.
  float Rate(double seconds) {
    const float r = seconds > 0 ? float(total_ / seconds) : 0;
    total_ = 0;
    return r;
  }
  // Forgets the monster when the game closes, so the next Look starts afresh and credits no kill
  // across the gap. The damage gathered so far stays for the next Rate.
  void Reset() { monster_ = nullptr; }

 private:
  const Monster* monster_ = nullptr;
  float last_hp_ = 0;
  double hunt_ = 0;
  double total_ = 0;
};

// NaN becomes an empty cell, which ParseNum turns back into NaN. Nine digits are enough to restore
// a float exactly.
std::string Num(double v) {
  if (std::isnan(v)) return "";
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream s(line);
  while (std::getline(s, cell, ',')) out.push_back(cell);
  // getline gives no cell after a final comma, so it is added here. A stage never cleared is
  // written as "3,," and must split into three cells.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

bool ParseNum(const std::string& s, double* out) {
  if (s.empty()) {
    *out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  char* end = nullptr;
  *out = std::strtod(s.c_str(), &end);
  // The whole cell must be a number: "12x" stops at the x and is rejected.
  return end && *end == 0;
}

}  // namespace

bool RunSimulation(const SimOptions& o, SimResult* result, std::string* error,
                   const std::function<void(double)>& progress) {
  const BotProfile* profile = BotProfile::Find(o.profile);
  if (!profile) {
    *error = "unknown profile \"" + o.profile + "\"";
    return false;
  }
  if (!(o.hours > 0) || !(o.frame_time > 0) || !(o.sample_seconds > 0)) {
    *error = "hours, frame time and sample period must be positive";
    return false;
  }
  *result = SimResult();
  result->profile = o.profile;
  result->seed = o.seed;

  GameDriver g(o.store_path, o.seed);
  Bot bot(*profile);
  DamageMeter meter;
  const double total = o.hours * 3600;
  // The game is open for the first session seconds of each hour of life. With 20 session minutes
  // that is 1200 s, so two hours of life hold 40 minutes of play; 60 or more never closes it.
  const double session = std::min(profile->session_minutes, 60.0) * 60;
  const double dt = o.frame_time;
  double life = 0, play = 0, next_sample = 0, next_think = 0, next_clear_check = 0, last_sample_play = 0;
  int clears_seen = 0;

  auto sample = [&] {
    SimSample s;
    s.hours = life / 3600;
    s.play_hours = play / 3600;
    s.stage = float(g.Read("Monster_Num"));
    s.clears = float(g.Read("boss_Clear"));
    s.gold = float(g.Read("Gold"));
    s.crystals = float(g.Read("Cash"));
    s.coins = float(g.Read("Coin"));
    // Divides by play time since the last sample, so closed hours do not thin out the rate. Rate
    // also zeroes the sum, so it must be called once per sample.
    s.dps = meter.Rate(play - last_sample_play);
    last_sample_play = play;
    for (int i = 0; i < kUpgradeLines; ++i) s.levels[size_t(i)] = float(g.Read(kLevelKeys[i]));
    s.bomb = float(g.Read("Bomb_Num"));
    s.airplane = float(g.Read("last_AirPlane"));
    if (g.Read("Airplane_Num") != 10) s.airplane = float(g.Read("Airplane_Num"));
    s.drone = g.Read("Drone_Check") == 1 ? float(g.Read("Drone_Num")) : -1;
    for (int n = 0; n < 24; ++n) s.relics += float(g.Read("Relic" + std::to_string(n)));
    s.gold_price = float(CheapestUpgradePrice(g));
    s.draws = float(g.Read("Gotch"));
    result->samples.push_back(s);
  };
  // The count is a cheap test that spares reading every stage's flag each time. Only entries still
  // NaN are filled, so a stage keeps its first time, exact to about a second of play.
  auto check_clears = [&] {
    if (g.Read("boss_Clear") == clears_seen) return;
    clears_seen = int(g.Read("boss_Clear"));
    for (int n = 0; n < kSimStages; ++n)
      if (std::isnan(result->clear_play_hours[size_t(n)]) && g.Read("First_Boss" + std::to_string(n)) == 1) {
        result->clear_play_hours[size_t(n)] = play / 3600;
        result->clear_hours[size_t(n)] = life / 3600;
      }
  };

  double next_progress = 0;
  while (life < total) {
    const double in_hour = std::fmod(life, 3600);
    if (in_hour >= session) {
      // The game is closed for the rest of the hour: nothing runs, the store keeps everything.
      g.Close();
      meter.Reset();
      life += 3600 - in_hour;
      // Fills the closed stretch with copies of the last sample at zero damage, so the series
      // keeps its even spacing in life hours.
      while (next_sample <= life && next_sample < total) {
        if (!result->samples.empty()) {
          SimSample s = result->samples.back();
          s.hours = next_sample / 3600;
          s.dps = 0;
          result->samples.push_back(s);
        }
        next_sample += o.sample_seconds;
      }
      continue;
    }
    if (!g.IsOpen()) {
      if (!g.Open(error)) return false;
      bot.Opened();
      // Lets the bot think on the first frame after opening instead of waiting out the old
      // interval.
      next_think = play;
    }
    bot.BeforeFrame(g, play);
    g.Frame(float(dt));
    life += dt;
    play += dt;
    if (play >= next_think) {
      // A monster lives at least half a second after the last one died: a look every tenth of a
      // second sees each one.
      meter.Look(g);
      bot.Think(g, play);
      next_think = play + 0.1;
    }
    if (play >= next_clear_check) {
      check_clears();
      next_clear_check = play + 1;
    }
    if (life >= next_sample) {
      sample();
      next_sample += o.sample_seconds;
    }
    if (progress && life >= next_progress) {
      progress(life / total);
      next_progress = life + total / 200;
    }
  }
  // Clears are looked for once per second of play, so one in the last moments would otherwise be
  // missed.
  check_clears();
  // Adds a closing sample unless the last one already sits at the end; the 1e-9 hours absorb
  // rounding and prevent a duplicate.
  if (result->samples.empty() || result->samples.back().hours < life / 3600 - 1e-9) sample();
  result->field_emptied = bot.field_emptied();
  g.Close();
  if (progress) progress(1);
  return true;
}

// ReadSeriesCsv picks columns by position, so a change of order here must be made there too.
void WriteSeriesCsv(const SimResult& r, std::ostream& out) {
  out << "hours,play_hours,stage,first_clears,gold,crystals,rusty_coins,dps";
  for (const char* k : kLevelKeys) out << "," << k;
  out << ",bomb,airplane,drone,relics,gold_price,draws\n";
  for (const SimSample& s : r.samples) {
    out << Num(s.hours) << "," << Num(s.play_hours) << "," << Num(s.stage) << "," << Num(s.clears) << ","
        << Num(s.gold) << "," << Num(s.crystals) << "," << Num(s.coins) << "," << Num(s.dps);
    for (float l : s.levels) out << "," << Num(l);
    out << "," << Num(s.bomb) << "," << Num(s.airplane) << "," << Num(s.drone) << "," << Num(s.relics) << "," << Num(s.gold_price) << ","
        << Num(s.draws) << "\n";
  }
}

bool ReadSeriesCsv(std::istream& in, SimResult* r) {
  std::string line;
  // Only the start of the header is compared, because older files lack the last columns.
  if (!std::getline(in, line) || line.rfind("hours,play_hours,stage", 0) != 0) return false;
  r->samples.clear();
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> c = SplitCsv(line);
    // Runs written before the gold price and draws columns have one or two columns fewer (they read 0).
    constexpr size_t kColumns = 8 + kUpgradeLines + 6;
    // Adding 2 on the left avoids unsigned subtraction. Missing cells keep the zeros that v starts
    // with.
    if (c.size() > kColumns || c.size() + 2 < kColumns) return false;
    double v[kColumns] = {};
    for (size_t i = 0; i < c.size(); ++i)
      if (!ParseNum(c[i], &v[i])) return false;
    SimSample s;
    s.hours = v[0], s.play_hours = v[1], s.stage = float(v[2]), s.clears = float(v[3]), s.gold = float(v[4]);
    s.crystals = float(v[5]), s.coins = float(v[6]), s.dps = float(v[7]);
    for (int i = 0; i < kUpgradeLines; ++i) s.levels[size_t(i)] = float(v[8 + i]);
    s.bomb = float(v[8 + kUpgradeLines]), s.airplane = float(v[9 + kUpgradeLines]);
    s.drone = float(v[10 + kUpgradeLines]), s.relics = float(v[11 + kUpgradeLines]);
    s.gold_price = float(v[12 + kUpgradeLines]), s.draws = float(v[13 + kUpgradeLines]);
    r->samples.push_back(s);
  }
  return true;
}

void WriteClearsCsv(const SimResult& r, std::ostream& out) {
  out << "stage,play_hours,hours\n";
  for (int n = 0; n < kSimStages; ++n)
    out << n << "," << Num(r.clear_play_hours[size_t(n)]) << "," << Num(r.clear_hours[size_t(n)]) << "\n";
}

bool ReadClearsCsv(std::istream& in, SimResult* r) {
  std::string line;
  if (!std::getline(in, line) || line != "stage,play_hours,hours") return false;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> c = SplitCsv(line);
    double stage = 0, play = 0, life = 0;
    if (c.size() != 3 || !ParseNum(c[0], &stage) || !ParseNum(c[1], &play) || !ParseNum(c[2], &life)) return false;
    // The negated range test also rejects NaN from an empty cell, so the cast to an index below
    // stays in bounds.
    if (!(stage >= 0 && stage < kSimStages) || stage != std::floor(stage)) return false;
    r->clear_play_hours[size_t(stage)] = play;
    r->clear_hours[size_t(stage)] = life;
    ++rows;
  }
  // A file cut off between rows fails here, as a stage never cleared still has its own row.
  return rows == kSimStages;
}

std::array<double, kSimStages> MedianClearHours(const std::vector<SimResult>& runs, bool play_time) {
  std::array<double, kSimStages> out;
  out.fill(std::numeric_limits<double>::quiet_NaN());
  if (runs.empty()) return out;
  for (int n = 0; n < kSimStages; ++n) {
    std::vector<double> v;
    for (const SimResult& r : runs) {
      const double h = play_time ? r.clear_play_hours[size_t(n)] : r.clear_hours[size_t(n)];
      // NaN has no place in a sort order, so a run that never cleared counts as infinity and sorts
      // last. Of five runs, 3, 4, 5 and two never give 5; with three never, the result is NaN.
      v.push_back(std::isnan(h) ? std::numeric_limits<double>::infinity() : h);
    }
    std::sort(v.begin(), v.end());
    // The lower median for an even count; infinity (never) stays NaN.
    const double m = v[(v.size() - 1) / 2];
    out[size_t(n)] = std::isinf(m) ? std::numeric_limits<double>::quiet_NaN() : m;
  }
  return out;
}

}  // namespace bombard::simulate
