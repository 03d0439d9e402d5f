/*
 * Plays bots and turns their runs into tables, plots and a balance report: one run in this
 * process, or a copy of the program for each profile and seed, whose results come back through CSV
 * files. RunSimulate fills one list of SimResult by playing a single run, by PlayRuns, or by
 * reading results already in the output folder; the table, plot and report all work from that
 * list. A band check leaves early through CheckBand, which reuses PlayRuns. The folder lock is
 * taken before any run's results are written, and child processes skip it because their parent
 * holds it.
 */
#include "simulate/SimulateCommand.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/services/ChildProcess.h"
#include "platform/services/FolderLock.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreFiles.h"
#include "simulate/Report.h"
#include "simulate/Simulation.h"

namespace bombard::simulate {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = "simulate.lock";
constexpr double kBandHours = 6;  // the band holds the first hours of life of the first two seeds

// WriteRun, ReadRun and the run's own store all build on this name, so a parent, its child
// processes and a later --replot must agree on it. Profile active with seed 3 gives active-seed3.
std::string RunName(const std::string& profile, uint32_t seed) { return profile + "-seed" + std::to_string(seed); }

// NaN, a median that never got there, prints as a dash. Below one hour the figure is in whole
// minutes: 0.75 gives 45m, while 2.5 gives 2.5h.
std::string FormatHours(double h) {
  if (std::isnan(h)) return "-";
  std::ostringstream s;
  if (h < 1) s << std::fixed << std::setprecision(0) << h * 60 << "m";
  else s << std::fixed << std::setprecision(1) << h << "h";
  return s.str();
}

// The carriage return redraws the same line until f reaches 1, which ends it. At 0.5, 20 of the 40
// cells are filled. f must stay within about 0 to 1, since both fill lengths are cast to size_t.
void ProgressBar(std::ostream& err, const std::string& what, double f) {
  const int width = 40, done = int(f * width);
  err << "\r" << what << " [" << std::string(size_t(done), '#') << std::string(size_t(width - done), ' ') << "] "
      << int(f * 100) << "%" << (f >= 1 ? "\n" : "") << std::flush;
}

bool WriteRun(const SimResult& r, const std::string& dir, const std::vector<std::string>& stores, std::string* error) {
  const std::string base = (fs::path(dir) / RunName(r.profile, r.seed)).string();
  std::ostringstream series, clears;
  WriteSeriesCsv(r, series);
  WriteClearsCsv(r, clears);
  return platform::WriteOutputFile(base + ".csv", stores, series.str(), error) &&
         platform::WriteOutputFile(base + "-clears.csv", stores, clears.str(), error);
}

// Reverses WriteRun. The profile and seed come from the arguments because the CSV files do not
// hold them. On false, r may be partly filled and must not be used.
bool ReadRun(const std::string& dir, const std::string& profile, uint32_t seed, SimResult* r, std::string* error) {
  const std::string base = (fs::path(dir) / RunName(profile, seed)).string();
  std::ifstream series(base + ".csv"), clears(base + "-clears.csv");
  r->profile = profile;
  r->seed = seed;
  if (!series || !clears || !ReadSeriesCsv(series, r) || !ReadClearsCsv(clears, r)) {
    *error = "the run " + base + " left no readable results";
    return false;
  }
  return true;
}

// The x values are life hours, closed time included, whereas PrintTable counts play time only.
std::vector<std::pair<double, double>> StagePoints(const SimResult& r) {
  std::vector<std::pair<double, double>> pts;
  for (const SimSample& s : r.samples) pts.emplace_back(s.hours, s.clears);
  return pts;
}

void PrintTable(std::ostream& out, const std::vector<std::string>& profiles, const std::vector<SimResult>& runs) {
  out << "Play time to each stage's first boss clear (median over seeds; - never):\n";
  out << std::left << std::setw(6) << "stage";
  for (const std::string& p : profiles) out << std::setw(12) << p;
  out << "\n";
  std::vector<std::array<double, kSimStages>> med;
  for (const std::string& p : profiles) {
    std::vector<SimResult> mine;
    for (const SimResult& r : runs)
      if (r.profile == p) mine.push_back(r);
    med.push_back(MedianClearHours(mine, true));
  }
  for (int n = 0; n < kSimStages; ++n) {
    bool any = false;
    for (const auto& m : med) any = any || !std::isnan(m[size_t(n)]);
    // A stage that no profile's median reached gets no row; otherwise the profiles without a
    // figure show a dash.
    if (!any) continue;
    out << std::setw(6) << n;
    for (const auto& m : med) out << std::setw(12) << FormatHours(m[size_t(n)]);
    out << "\n";
  }
}

// Plays each (profile, seed) in a process of its own, `jobs` at once, and reads back what they wrote.
bool PlayRuns(const std::vector<std::pair<std::string, uint32_t>>& which, double run_hours, const SimulateArgs& a,
              int jobs, std::ostream& err, std::vector<SimResult>* runs) {
  const std::string& out_dir = a.out_dir;
  const std::string self = platform::SelfExecutable();
  if (self.empty()) {
    err << "simulate: cannot find the running program to start the runs\n";
    return false;
  }
  std::vector<std::vector<std::string>> commands;
  std::ostringstream hours, frame;
  // Seventeen significant digits bring a double back exactly, and nine do so for a float, so the
  // child plays with the very values given here. The default six would turn a frame time of 1/30
  // into 0.0333333, a different float.
  hours << std::setprecision(17) << run_hours;
  frame << std::setprecision(9) << a.frame_time;
  // Each run keeps off the stores this one keeps off.
  const std::vector<std::string> store =
      a.store.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--store", a.store};
  for (const auto& [p, seed] : which) {
    std::vector<std::string> c{self};
    c.insert(c.end(), store.begin(), store.end());
    // --quiet keeps the child's bar and table out of the output, and --part-of-all stops it from
    // asking for the folder lock that its parent already holds.
    for (const std::string& word : {std::string("simulate"), std::string("--profile"), p, std::string("--hours"),
                                    hours.str(), std::string("--seed"), std::to_string(seed), std::string("--out"),
                                    out_dir, std::string("--frame-time"), frame.str(), std::string("--quiet"),
                                    std::string("--part-of-all")})
      c.push_back(word);
    commands.push_back(std::move(c));
  }
  std::vector<int> codes;
  std::string error;
  if (!platform::RunParallel(commands, jobs > 0 ? jobs : platform::CoreCount(), &codes, &error)) {
    err << "simulate: " << error << "\n";
    return false;
  }
  // Results are matched to commands by index, so runs keeps the order of which, and CheckBand
  // relies on that. The first failed run ends the collection.
  for (size_t i = 0; i < which.size(); ++i) {
    SimResult r;
    if (codes[i] != 0 || !ReadRun(out_dir, which[i].first, which[i].second, &r, &error)) {
      err << "simulate: the run " << RunName(which[i].first, which[i].second) << " failed (exit " << codes[i] << ")\n";
      return false;
    }
    runs->push_back(r);
  }
  return true;
}

// Plays the band's runs again and compares their first clears with it.
int CheckBand(const SimulateArgs& a, std::ostream& out, std::ostream& err) {
  Band band;
  std::string error;
  if (!ReadBand(a.check, &band, &error)) {
    err << "simulate: " << error << "\n";
    return 2;
  }
  std::vector<std::pair<std::string, uint32_t>> which;
  // Checking the names before anything starts makes an unknown profile a bad band file, status 2,
  // instead of a failed child later.
  for (const BandRun& r : band.runs) {
    if (!BotProfile::Find(r.profile)) {
      err << "simulate: " << a.check << ": unknown profile \"" << r.profile << "\" (profiles: " << BotProfile::NameList()
          << ")\n";
      return 2;
    }
    which.emplace_back(r.profile, r.seed);
  }
  std::vector<SimResult> runs;
  // The runs last band.hours, not --hours, because the band says nothing about later clears.
  if (!PlayRuns(which, band.hours, a, a.jobs, err, &runs)) return 1;
  size_t failed = 0, checked = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    checked += band.runs[i].clears.size();
    for (const std::string& f : CompareBand(band.runs[i], runs[i], band.hours, band.tolerance)) {
      out << "balance: " << f << "\n";
      ++failed;
    }
  }
  out << "balance: " << checked << " clears of " << runs.size() << " runs checked, " << failed << " faults\n";
  if (failed)
    out << "balance: after a deliberate content change, write the report again (docs/balance.md says how)\n";
  return failed == 0 ? 0 : 1;
}

// Writes the page, the band and the plot in that order and stops at the first failure, so files
// written before it stay changed.
bool WriteReport(const SimulateArgs& a, const std::vector<std::string>& profiles, const std::vector<SimResult>& runs,
                 const PlotWriter& plot, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  fs::create_directories(a.report_dir, ec);
  std::vector<ProfileFigures> figures;
  for (const std::string& p : profiles) figures.push_back(Figures(p, runs));
  ReportInfo info;
  info.hours = a.hours;
  info.first_seed = a.seed;
  info.seeds = a.seeds;
  // Rebuilt from the arguments so that the page can say how it was made; the seed is named only
  // when it differs from the default of 1.
  std::ostringstream cmd;
  cmd << "bombard simulate --all --hours " << a.hours << " --seeds " << a.seeds;
  if (a.seed != 1) cmd << " --seed " << a.seed;
  cmd << " --report " << a.report_dir;
  info.command = cmd.str();
  std::string error;
  const fs::path dir(a.report_dir);
  const std::vector<std::string> stores = GuardedStores(a);
  // The band cannot cover more life than the runs have: 3-hour runs give a band of 3 hours,
  // 100-hour runs one of 6.
  if (!WriteReportInto((dir / "balance.md").string(), ReportMarkdown(figures, info), &error, stores) ||
      !WriteBand(MakeBand(runs, a.seed, std::min(a.hours, kBandHours)), (dir / "balance-band.json").string(), &error,
                 stores)) {
    err << "simulate: " << error << "\n";
    return false;
  }
  if (plot) {
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> lines;
    for (const SimResult& r : runs) lines.emplace_back(r.profile, StagePoints(r));
    std::ostringstream note;
    note << runs.size() << " runs, " << a.hours << " h each";
    const std::string png = (dir / "balance-stages.png").string();
    if (!plot(lines, "첫 보스 클리어 수 / 시간", note.str(), png, stores, &error)) {
      err << "simulate: " << error << "\n";
      return false;
    }
  }
  out << "report: " << (dir / "balance.md").string() << ", balance-band.json, balance-stages.png\n";
  return true;
}

}  // namespace

std::vector<std::string> GuardedStores(const SimulateArgs& a) {
  std::vector<std::string> stores;
  for (const std::string& s : {platform::DefaultStorePath(), a.store})
    if (!s.empty()) stores.push_back(s);
  return stores;
}

// Returns 2 for bad arguments or a folder that cannot be used, 1 when a run, an output or the
// check failed, and 0 otherwise.
int RunSimulate(const SimulateArgs& a, std::ostream& out, std::ostream& err, const PlotWriter& plot) {
  // The folder has to exist first because the lock file lives inside it.
  std::error_code ec;
  fs::create_directories(a.out_dir, ec);
  if (ec || !fs::is_directory(a.out_dir)) {
    err << "simulate: cannot make the output folder " << a.out_dir << ": " << ec.message() << "\n";
    return 2;
  }
  // One run writes a folder at a time; the runs of --all write under their parent's lock.
  std::unique_ptr<platform::FolderLock> lock;
  // The lock object lives until the function returns, so the check, the plot and the report also
  // happen under it.
  if (!a.part_of_all) {
    bool busy = false;
    std::string error;
    lock = platform::FolderLock::Take(a.out_dir, kLockName, &busy, &error);
    if (!lock) {
      if (busy)
        err << "simulate: another run is writing to " << a.out_dir << " (it holds "
            << (fs::path(a.out_dir) / kLockName).string() << "); wait for it to end or give another --out\n";
      else
        err << "simulate: " << error << "\n";
      return 2;
    }
  }
  // The negated comparison turns NaN away too.
  if (!(a.hours > 0) || a.hours > 10000) {
    err << "simulate: --hours must be above 0 and at most 10000\n";
    return 2;
  }
  // Profiles, seeds and hours come from the band file here, so the arguments that choose them are
  // not looked at.
  if (!a.check.empty()) return CheckBand(a, out, err);
  if (!a.report_dir.empty() && !a.all) {
    err << "simulate: --report needs --all (every profile over the seeds)\n";
    return 2;
  }

  std::vector<std::string> profiles = a.all ? BotProfile::Names() : std::vector<std::string>{a.profile};
  for (const std::string& p : profiles)
    if (!BotProfile::Find(p)) {
      err << "simulate: unknown profile \"" << p << "\" (profiles: " << BotProfile::NameList() << ")\n";
      return 2;
    }

  std::vector<SimResult> runs;
  if (!a.all) {
    SimOptions o;
    o.profile = a.profile;
    o.hours = a.hours;
    o.seed = a.seed;
    o.frame_time = a.frame_time;
    o.store_path = (fs::path(a.out_dir) / (RunName(a.profile, a.seed) + ".db")).string();
    // The run's own store is made anew: it may not be a name of a store kept off.
    for (const std::string& guarded : GuardedStores(a)) {
      std::string run_store, kept, why;
      if (!platform::ResolvePath(guarded, &kept, &why)) continue;
      // The two tests complement each other: the name test works before the run's file exists, and
      // equivalent finds the same file under another path, such as a hard link. Passing ec makes
      // equivalent answer false instead of throwing when it cannot compare.
      const bool same_name = platform::ResolvePath(o.store_path, &run_store, &why) && platform::IsStoreFileName(kept, run_store);
      if (same_name || fs::equivalent(o.store_path, kept, ec)) {
        err << "simulate: refusing to play in " << o.store_path << ": it is the store " << guarded
            << " or one of its files, and a run starts its store anew. Choose another --out\n";
        return 2;
      }
    }
    // This deletes, so it must stay below the guard above. The -wal and -shm files are SQLite's
    // side files and go with the database, as old ones do not belong to a new store.
    fs::remove(o.store_path, ec);
    fs::remove(o.store_path + "-wal", ec);
    fs::remove(o.store_path + "-shm", ec);
    const bool bar = !a.quiet && platform::StderrIsTerminal();
    const std::string what = RunName(a.profile, a.seed);
    SimResult r;
    std::string error;
    if (!RunSimulation(o, &r, &error, bar ? [&](double f) { ProgressBar(err, what, f); } : std::function<void(double)>())) {
      err << "simulate: " << error << "\n";
      return 1;
    }
    if (!WriteRun(r, a.out_dir, GuardedStores(a), &error)) {
      err << "simulate: " << error << "\n";
      return 1;
    }
    if (r.field_emptied > 0)
      err << "simulate: " << what << ": the field stood empty " << r.field_emptied
          << " times; the bot chose the map again each time\n";
    runs.push_back(r);
  } else if (a.replot) {
    std::string error;
    // Walks the same profiles and seeds as playing would, so --seed and --seeds must lie within
    // what was played before; one unreadable run ends the command.
    for (const std::string& p : profiles)
      for (int s = 0; s < a.seeds; ++s) {
        SimResult r;
        if (!ReadRun(a.out_dir, p, a.seed + uint32_t(s), &r, &error)) {
          err << "simulate: " << error << "\n";
          return 1;
        }
        runs.push_back(r);
      }
  } else {
    // Every profile and seed in a process of its own, as many at once as there are cores.
    std::vector<std::pair<std::string, uint32_t>> which;
    // Seeds are consecutive from --seed: 3 with five seeds plays 3 to 7 for each profile.
    for (const std::string& p : profiles)
      for (int s = 0; s < a.seeds; ++s) which.emplace_back(p, a.seed + uint32_t(s));
    const int jobs = a.jobs > 0 ? a.jobs : platform::CoreCount();
    if (!a.quiet) err << "simulate: " << which.size() << " runs of " << a.hours << " h on " << jobs << " cores\n";
    if (!PlayRuns(which, a.hours, a, jobs, err, &runs)) return 1;
  }

  // --quiet drops stages.png along with the table, but not the report further down.
  if (!a.quiet) {
    PrintTable(out, profiles, runs);
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> lines;
    for (const SimResult& r : runs) lines.emplace_back(r.profile, StagePoints(r));
    std::string error;
    const std::string png = (fs::path(a.out_dir) / "stages.png").string();
    std::ostringstream note;
    note << runs.size() << " runs, " << a.hours << " h each. 계단 하나가 새 폭탄 종류: 드물게 뽑히는 12~14번이 후반 스테이지를 정한다";
    if (plot && !plot(lines, "첫 보스 클리어 수 / 시간", note.str(), png, GuardedStores(a), &error)) {
      err << "simulate: " << error << "\n";
      return 1;
    }
    if (plot) out << "plot: " << png << "\n";
  }

  // This also works after --replot, so the report can be written again from results on disk
  // without playing.
  if (!a.report_dir.empty() && !WriteReport(a, profiles, runs, plot, out, err)) return 1;
  return 0;
}

}  // namespace bombard::simulate
