/*
 * Plays each scenario file in a child process and turns the outcomes into a summary and an exit
 * code. Run first tries out a store file if one is given, then Collect turns the paths into files
 * and RunFile takes them one after another. RunFile reads the text in the parent, settles the
 * store path and starts the child, where Play opens the store, lets a ScenarioSession run the text
 * and closes the store again. The child answers through its exit code, its output and the progress
 * number; other changes it makes in memory do not reach the runner.
 */
#include "scenario/ScenarioRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/base/Check.h"
#include "platform/services/ChildProcess.h"
#include "platform/store/SettingsStore.h"
#include "scenario/ScenarioSession.h"

namespace bombard::scenario {

namespace fs = std::filesystem;

namespace {

// A new, empty folder under the system's temporary folder; empty path with `error` when none can be made.
fs::path FreshFolder(std::string* error) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    *error = "no temporary folder: " + ec.message();
    return {};
  }
  std::random_device seed;
  // Two 32-bit draws fill the 64-bit seed, so runs started side by side are unlikely to pick the
  // same names.
  std::mt19937_64 rng((uint64_t(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "bombard-scenario-%016llx", static_cast<unsigned long long>(rng()));
    const fs::path p = base / name;
    // A name that is already taken gives false without an error, and the loop tries another; a
    // real error ends it at once.
    if (fs::create_directory(p, ec)) return p;
    if (ec) break;
  }
  *error = "cannot make a folder under " + base.string() + (ec ? ": " + ec.message() : std::string());
  return {};
}

}  // namespace

ScenarioRunner::ScenarioRunner(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {}

// Keeps the order of `paths` and drops no duplicates: a file named directly and also found below a
// folder is listed, and run, twice. A file named directly is taken whatever its extension.
std::vector<std::string> ScenarioRunner::Collect(const std::vector<std::string>& paths,
                                                 std::vector<std::string>* problems) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::vector<std::string> found;
      fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
      for (; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".scn" && it->is_regular_file(ec)) found.push_back(it->path().string());
      if (ec) problems->push_back(path + ": cannot list the folder: " + ec.message());
      else if (found.empty()) problems->push_back(path + ": no scenario files (*.scn) below this folder");
      // Directory iteration has no fixed order, so sorting makes runs repeatable. Files found
      // before a listing error are still kept, beside the problem.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::exists(path, ec)) {
      files.push_back(path);
    } else {
      problems->push_back(path + ": no such file or folder");
    }
  }
  return files;
}

int ScenarioRunner::Run(const std::vector<std::string>& paths) {
  // A call that breaks what a function's header asks for ends the file's run, with the place and how
  // to mend the call (checks are always on in debug and sanitizer builds).
  platform::EnableChecks();
  if (!options_.store_path.empty()) {
    // Checked here once; each file's run opens it again and leaves it closed.
    std::string error;
    auto store = platform::SettingsStore::Open(options_.store_path, &error);
    if (!store || !store->Close(&error)) {
      out_ << "cannot use the store: " << error << "\n";
      return 2;
    }
  }
  std::vector<std::string> problems;
  const std::vector<std::string> files = Collect(paths, &problems);
  for (const std::string& p : problems) out_ << p << "\n";
  // Each unusable path counts as a failure: two passing files and one missing path print `2
  // passed, 1 failed` and return 1.
  size_t passed = 0, failed = problems.size();
  for (const std::string& f : files) (RunFile(f) ? passed : failed)++;
  out_ << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

bool ScenarioRunner::RunFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || !fs::is_regular_file(path, ec)) {
    out_ << path << ": not a readable file\n";
    return false;
  }
  if (size > kMaxFileSize) {
    out_ << path << ": larger than " << (kMaxFileSize >> 20) << " MiB, not a scenario\n";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  // Tests the input stream, not `read`: copying an empty file sets the fail bit on `read` alone,
  // so an empty file goes on as a scenario without lines.
  if (!in) {
    out_ << path << ": cannot read the file\n";
    return false;
  }
  const std::string text = read.str();

  // A fresh store lives in a folder of its own, made and removed here, also when the run is cut off.
  fs::path folder;
  std::string store_path = options_.store_path;
  if (store_path.empty()) {
    std::string error;
    folder = FreshFolder(&error);
    if (folder.empty()) {
      out_ << path << ": cannot make a fresh store: " << error << "\n";
      return false;
    }
    store_path = (folder / "progress.db").string();
  }
  // Play's result crosses the process border as exit code 0 or 1, which the Exited case below
  // turns back into a bool.
  const platform::ChildOutcome run = platform::RunInChild(
      [&](std::ostream& out, volatile int64_t* progress) { return Play(path, text, store_path, out, progress) ? 0 : 1; },
      options_.time_limit, out_);
  // `folder` is empty when a store file was given, so that file is kept. A failed removal does not
  // change the result.
  if (!folder.empty()) fs::remove_all(folder, ec);
  const int64_t line = std::max<int64_t>(run.progress, 1);
  switch (run.kind) {
    case platform::ChildOutcome::Kind::Exited:
      return run.code == 0;
    case platform::ChildOutcome::Kind::TimedOut:
      out_ << path << ":" << line << ": time limit\n";
      return false;
    case platform::ChildOutcome::Kind::Signalled:
      out_ << path << ":" << line << ": the game ended with signal " << run.code << " (" << strsignal(run.code)
           << ")\n";
      return false;
    case platform::ChildOutcome::Kind::NotStarted:
      out_ << path << ": " << run.error << "\n";
      return false;
  }
  return false;
}

bool ScenarioRunner::Play(const std::string& name, std::string_view text, const std::string& store_path,
                          std::ostream& out, volatile int64_t* progress) {
  std::string error;
  auto store = platform::SettingsStore::Open(store_path, &error);
  if (!store) {
    out << name << ": cannot " << (options_.store_path.empty() ? "make a fresh store" : "use the store") << ": "
        << error << "\n";
    return false;
  }
  bool passed = false;
  {
    // The inner block ends the session before the store is closed, since the session and its
    // engine hold a reference to it.
    ScenarioSession session(name, *store, options_.test_scenes, out);
    session.set_progress(progress);
    passed = session.Run(text);
  }
  // A failing close fails the file even when each line passed, because progress may not have
  // reached the disk.
  if (!store->Close(&error)) {
    out << name << ": " << error << "\n";
    passed = false;
  }
  return passed;
}

}  // namespace bombard::scenario
