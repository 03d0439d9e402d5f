/*
 * Takes a non-blocking exclusive flock on a file in the folder and ties it to a descriptor the
 * returned object owns.
 */
#include "platform/services/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace bombard::platform {

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, const std::string& name, bool* busy,
                                             std::string* error) {
  *busy = false;
  const std::string path = (std::filesystem::path(folder) / name).string();
  // Close-on-exec keeps a program started later from inheriting the descriptor and the lock with
  // it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int e = errno;
    ::close(fd);
    *busy = e == EWOULDBLOCK;
    *error = *busy ? "another run holds " + path : "cannot lock " + path + ": " + std::strerror(e);
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd, path));
}

// The file stays: unlinking it could let two processes lock different files of one name.
FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace bombard::platform
