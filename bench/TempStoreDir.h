#pragma once
// A temporary folder for a benchmark's store, removed with everything in it when it goes.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

class TempStoreDir {
 public:
  explicit TempStoreDir(const std::string& what) {
    static std::atomic<int> count{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("bombard-bench-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(count++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempStoreDir() { std::filesystem::remove_all(dir_); }
  TempStoreDir(const TempStoreDir&) = delete;
  TempStoreDir& operator=(const TempStoreDir&) = delete;
  std::string Path(const char* name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};
