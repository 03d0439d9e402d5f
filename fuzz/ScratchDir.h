#pragma once
// The folder a fuzz target writes its input files into: one of its own, removed at exit, in memory
// when the machine has a memory file system (/dev/shm), since a rewrite on a disk's file system is
// flushed at close and that flush took more time than the code under test.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bombard::fuzz {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) {
    std::error_code ec;
    const bool shm = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
    const std::filesystem::path base = shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    path_ = base / ("bombard-fuzz-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bombard::fuzz
