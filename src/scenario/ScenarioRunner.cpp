#include "scenario/ScenarioRunner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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
  std::mt19937_64 rng((uint64_t(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "bombard-scenario-%016llx", static_cast<unsigned long long>(rng()));
    const fs::path p = base / name;
    if (fs::create_directory(p, ec)) return p;
    if (ec) break;
  }
  *error = "cannot make a folder under " + base.string() + (ec ? ": " + ec.message() : std::string());
  return {};
}

}  // namespace

ScenarioRunner::ScenarioRunner(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {}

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
  if (!options_.store_path.empty()) {
    std::string error;
    shared_store_ = platform::SettingsStore::Open(options_.store_path, &error);
    if (!shared_store_) {
      out_ << "cannot use the store: " << error << "\n";
      return 2;
    }
  }
  std::vector<std::string> problems;
  const std::vector<std::string> files = Collect(paths, &problems);
  for (const std::string& p : problems) out_ << p << "\n";
  size_t passed = 0, failed = problems.size();
  for (const std::string& f : files) (RunFile(f) ? passed : failed)++;
  if (shared_store_) {
    std::string error;
    if (!shared_store_->Close(&error)) {
      out_ << options_.store_path << ": " << error << "\n";
      ++failed;
    }
    shared_store_.reset();
  }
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
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    out_ << path << ": cannot read the file\n";
    return false;
  }
  return RunText(path, text.str());
}

bool ScenarioRunner::RunText(const std::string& name, std::string_view text) {
  if (shared_store_) return ScenarioSession(name, *shared_store_, options_.test_scenes, out_).Run(text);
  std::string error;
  const fs::path folder = FreshFolder(&error);
  if (folder.empty()) {
    out_ << name << ": cannot make a fresh store: " << error << "\n";
    return false;
  }
  bool passed = false;
  {
    auto store = platform::SettingsStore::Open((folder / "progress.db").string(), &error);
    if (!store) out_ << name << ": cannot make a fresh store: " << error << "\n";
    else passed = ScenarioSession(name, *store, options_.test_scenes, out_).Run(text);
    if (store && !store->Close(&error)) {
      out_ << name << ": " << error << "\n";
      passed = false;
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return passed;
}

}  // namespace bombard::scenario
