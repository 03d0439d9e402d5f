/*
 * Opens and reads regular files without getting stuck on a FIFO or device. ReadSmallFile gets its
 * descriptor from OpenInputFile, which describes a failure without the path, so ReadSmallFile puts
 * the name in front. The caller of OpenInputFile owns the descriptor and must close it.
 */
#include "platform/base/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bombard::platform {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

int OpenInputFile(const std::string& path, std::string* error) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here, before fstat can
  // refuse it. The flag is cleared again once the file proves regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = std::string("cannot be read (it is ") + KindOf(st.st_mode) + ", not a regular file)";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadSmallFile(const std::string& path, size_t limit, std::string* text, std::string* error) {
  std::string cause;
  const int fd = OpenInputFile(path, &cause);
  if (fd < 0) {
    *error = "\"" + path + "\" " + cause;
    return false;
  }
  text->clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot read \"" + path + "\" (" + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
    // Tested after the append, so on this failure `text` holds the bytes read so far, up to one
    // buffer past `limit`.
    if (text->size() > limit) {
      ::close(fd);
      *error = "\"" + path + "\" is larger than " + std::to_string(limit >> 10) + " KiB, too large for what it should hold";
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace bombard::platform
