#pragma once
// One writer per folder: a lock file inside it, held (an exclusive advisory lock) for as long as
// the FolderLock lives. The system lets go of it when the process ends in any way, so a run that
// was killed never leaves the folder locked.
#include <memory>
#include <string>

namespace bombard::platform {

class FolderLock {
 public:
  // Takes `folder`/`name`, creating the file when absent. Null with `error` when another process
  // holds it (`*busy` true) or the file cannot be opened (`*busy` false).
  static std::unique_ptr<FolderLock> Take(const std::string& folder, const std::string& name, bool* busy,
                                          std::string* error);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  const std::string& Path() const { return path_; }

 private:
  FolderLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace bombard::platform
