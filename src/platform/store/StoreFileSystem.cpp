/*
 * Checks a store file before use, holds its exclusive lock, and puts files into place on disk. The
 * lock is a flock on the store file itself, so it lasts as long as the descriptor stays open and
 * belongs to the inode, not the name. Lock failures travel through errno from the function that
 * opens and locks to the class that retries or words the message. The search for other programs
 * looks at record locks instead, since SQLite takes those and not flock.
 */
#include "platform/store/StoreFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/FileRead.h"
#include "platform/base/MessageText.h"

namespace bombard::platform {

namespace fs = std::filesystem;

// An empty file returns true with `empty` set, leaving the caller to decide what it means.
// `content` is set only when bytes were read and are not a store header, which separates wrong
// content from failed access; on the early failures `empty` is left untouched.
bool CheckHeader(const std::string& path, bool* empty, std::string* cause, bool* content) {
  // Never waits: a FIFO or a device in the store's place is refused, not read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *cause = std::string("cannot open it for reading (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *cause = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    return false;
  }
  char header[100];
  size_t got = 0;
  // A read may return fewer bytes than asked, so it repeats until 100 bytes or the end of the
  // file.
  while (got < sizeof header) {
    ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *cause = std::string("cannot read it (") + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  *empty = got == 0;
  if (got == 0) return true;
  // The 16 bytes compared include the literal's terminating zero, which is part of the SQLite
  // signature. A file of 1 to 99 bytes is refused even if it starts correctly.
  if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
    *cause = "it is not a store database (unrecognised content)";
    if (content != nullptr) *content = true;
    return false;
  }
  return true;
}

// Syncing a folder makes the names created or renamed in it durable, which syncing the file alone
// does not promise.
bool SyncPath(const std::string& p, bool folder) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string ReadOnlyParts(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  const std::pair<std::string, const char*> parts[] = {
      {path, "the file"}, {path + "-wal", "its log"}, {path + "-shm", "its shared memory"}, {folder, "its folder"}};
  std::string named;
  for (const auto& [file, what] : parts) {
    // Parts that do not exist are skipped, such as the log of a store closed normally, or the
    // empty folder of a bare file name.
    if (!Exists(file) || ::access(file.c_str(), W_OK) == 0) continue;
    named += (named.empty() ? "" : ", ") + std::string(what) + " " + Quoted(file);
  }
  return named.empty() ? "the file cannot be written" : named + (named.find(", ") == std::string::npos ? " is" : " are") +
                                                           " read-only";
}

bool PlaceWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE  // Linux's; the browser's file system has no such rename
  // EEXIST counts as success: true means that a file stands at `to`, not that `from` was moved
  // there.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without that rename: a link (the temporary name goes next), or a plain rename.
  if (::link(from.c_str(), to.c_str()) == 0 || errno == EEXIST) return true;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

int TakeLock(const std::string& path, bool create) {
  const int fd = ::open(path.c_str(), O_RDONLY | (create ? O_CREAT : 0) | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, and the caller tells a held lock from other failures by it.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  // The name may have been given to another file between open and flock. The lock would then guard
  // an inode nobody reaches by this path, so device and inode must match.
  struct stat held, now;
  if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &now) != 0 || held.st_dev != now.st_dev ||
      held.st_ino != now.st_ino) {
    ::close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

StoreLock::~StoreLock() { Release(); }

bool StoreLock::Take(const std::string& path, std::string* error) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    fd_ = TakeLock(path, true);
    if (fd_ >= 0) return true;
    // Only a replaced file is worth another try, at most five in all; a held lock is reported at
    // once.
    if (errno == ESTALE) continue;
    *error = errno == EWOULDBLOCK ? "the store file " + Quoted(path) + " is in use by a running copy of Bombard"
                                  : "cannot lock the store file " + Quoted(path) + " (" + std::strerror(errno) + ")";
    return false;
  }
  *error = "the store file " + Quoted(path) + " keeps being replaced";
  return false;
}

void StoreLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool OpenByAnotherProgram(const std::string& path) {
  // SQLite holds locks on the database while it reads or writes, and on the shared memory beside it
  // for as long as a connection in log mode is open. Asked as open-file-description locks, which
  // see every one of those locks, also this process's own.
  for (const std::string& file : {path, path + "-shm"}) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct flock probe{};
    // A write lock conflicts with shared and exclusive locks alike, and the zeroed length
    // stretches the probe to the end of the file. The kernel sets l_type to F_UNLCK when nothing
    // conflicts.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    if (held) return true;
  }
  return false;
}

}  // namespace bombard::platform
