#pragma once
// The headless scenario runner: plays scenario files against the real game, each in a fresh game
// with a fresh store in a temporary folder (or against one store file given), and sums them up.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>


namespace bombard::scenario {

class ScenarioRunner {
 public:
  struct Options {
    std::string store_path;    // run against this store file (kept) instead of fresh ones
    bool test_scenes = true;  // also offer the runner's own test scene (never in the window)
    double time_limit = kDefaultTimeLimit;  // wall-time seconds a file may run; 0: no limit
  };
  static constexpr double kDefaultTimeLimit = 60;
  // Scenario files larger than this are refused rather than read.
  static constexpr size_t kMaxFileSize = 16u << 20;

  ScenarioRunner(Options options, std::ostream& out);

  // The scenario files `paths` name: a file as given, a folder as every *.scn below it, sorted by
  // path. A path that names nothing (or a folder without scenarios) is added to `problems`.
  static std::vector<std::string> Collect(const std::vector<std::string>& paths, std::vector<std::string>* problems);
  // Runs every file `paths` name and prints `N passed, N failed` (files). Returns the exit code: 0
  // when every file passed, 1 when one failed, 2 when the store file given cannot be opened.
  int Run(const std::vector<std::string>& paths);

 private:
  // Each file runs in a child process, so that one that never ends (past the time limit) or
  // crashes fails alone and the run goes on.
  bool RunFile(const std::string& path);
  // In the child: plays `text` against a store at `store_path`, writing to `out`; the line being run
  // is kept in `progress`.
  bool Play(const std::string& name, std::string_view text, const std::string& store_path, std::ostream& out,
            volatile int64_t* progress);

  Options options_;
  std::ostream& out_;
};

}  // namespace bombard::scenario
