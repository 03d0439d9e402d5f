#pragma once
// `bombard simulate`: bots play the real game headless for hours and report how fast they progress.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bombard::simulate {

struct SimulateArgs {
  std::string profile = "active";
  double hours = 10;
  uint32_t seed = 1;
  std::string out_dir = "simulation";
  bool all = false;      // every profile over `seeds` seeds, on all cores, with the table of medians
  int seeds = 5;
  int jobs = 0;          // 0: one per core
  bool quiet = false;    // no progress bar, no table (a child of --all)
  std::string check;     // a balance band file: play its runs again, fail when one leaves it
  std::string report_dir;  // with --all: the balance page's table, its band and plot, written into this folder
  float frame_time = 1.0f / 30;
  bool replot = false;   // with --all: read the runs already in out_dir, draw and print, play nothing
  bool part_of_all = false;  // a run started by --all, which holds the output folder's lock
  std::string store;     // the store named with --store, if any: it and the player's default store are
                         // never written by an output, however the output is named
};

// The stores no output of `args` may write: the player's default store and the one named, if any.
std::vector<std::string> GuardedStores(const SimulateArgs& args);

// Draws the plot of first clears against hours: (profile, points) per run, written to `path` unless it
// is a file of one of `stores`.
using PlotWriter = std::function<bool(const std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>>&,
                                      const std::string& title, const std::string& note, const std::string& path,
                                      const std::vector<std::string>& stores, std::string* error)>;

// Runs the command; the exit status (0 when every run finished and the check, if any, held).
int RunSimulate(const SimulateArgs& args, std::ostream& out, std::ostream& err, const PlotWriter& plot);

}  // namespace bombard::simulate
