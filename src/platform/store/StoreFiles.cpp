#include "platform/store/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/base/FileRead.h"
#include "platform/store/StoreText.h"
#include "platform/base/MessageText.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

// What follows the store's own name in the name of a file the game or SQLite keeps beside it:
// SQLite's log, shared memory and journal; the recovery file (and any numbered one beside it); the
// temporary name of a file written whole; a new store being made; a store a restore put aside.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal", ".recovery", ".part", ".new-", ".unreadable-"};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string Resolved(const std::string& path) {
  std::string out, ignored;
  if (ResolvePath(path, &out, &ignored)) return out;
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string();
}

std::vector<std::string> ResolvedAll(const std::vector<std::string>& stores) {
  std::vector<std::string> out;
  for (const std::string& s : stores)
    if (!s.empty()) out.push_back(Resolved(s));
  return out;
}

std::string AliasMessage(const std::string& path, const std::string& store) {
  return "refusing to write " + Quoted(path) + ": it is the store " + Quoted(store) +
         " or one of its files, and writing it would destroy the progress. Choose another file";
}

// The store whose file (by name) or whose existing file (by device and inode) `path` is.
const std::string* AliasedStore(const std::vector<std::string>& stores, const std::string& resolved,
                                const struct stat* opened) {
  for (const std::string& s : stores) {
    if (IsStoreFileName(s, resolved)) return &s;
    if (opened != nullptr && IsStoreFileId(s, opened->st_dev, opened->st_ino)) return &s;
  }
  return nullptr;
}

}  // namespace

bool ResolvePath(const std::string& path, std::string* resolved, std::string* error) {
  if (path.empty()) {
    *error = "no file name was given";
    return false;
  }
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) {
    *error = "cannot tell where " + Quoted(path) + " is (" + ec.message() + ")";
    return false;
  }
  // Every link in the folders and the name is followed; a link to a name that does not exist yet
  // leads to that name, since that is where a file written through the link lands.
  for (int hops = 0; hops < 40; ++hops) {
    p = fs::weakly_canonical(p, ec);
    if (ec) {
      *error = "cannot follow " + Quoted(path) + " (" + ec.message() + ")";
      return false;
    }
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      *resolved = p.string();
      return true;
    }
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) {
      *error = "cannot read the link " + Quoted(p.string()) + " (" + ec.message() + ")";
      return false;
    }
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  *error = "cannot follow " + Quoted(path) + " (too many symbolic links)";
  return false;
}

bool IsStoreFileName(const std::string& store, const std::string& candidate) {
  const fs::path s(store), c(candidate);
  const std::string name = s.filename().string(), other = c.filename().string();
  if (name.empty() || !StartsWith(other, name)) return false;
  // A recovery file that could not go beside the store, in the folder it fell back to: named after
  // the store and a hash of its full path.
  if (StartsWith(other, name + "." + Hex64(Fnv1a(store)) + ".recovery")) return true;
  if (c.parent_path() == s.parent_path()) {
    if (other == name) return true;
    const std::string_view rest = std::string_view(other).substr(name.size());
    for (const char* side : kSideFiles)
      if (StartsWith(rest, side)) return true;
    return false;
  }
  // Snapshots, their temporary names and anything SQLite keeps beside them while one is written.
  return c.parent_path() == s.parent_path() / "snapshots" && StartsWith(other, name + ".") &&
         other.find(".snapshot") != std::string::npos;
}

bool IsStoreFileId(const std::string& store, dev_t dev, ino_t ino) {
  const fs::path s(store);
  struct stat st;
  if (::stat(store.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) return true;
  for (const fs::path& folder : {s.parent_path(), s.parent_path() / "snapshots"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string p = e.path().string();
      if (IsStoreFileName(store, p) && ::stat(p.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino)
        return true;
    }
  }
  return false;
}

int OpenOutputFile(const std::string& path, const std::vector<std::string>& stores, OutputMode mode,
                   std::string* error) {
  if (path.empty()) {
    *error = "no file name was given for the output";
    return -1;
  }
  const std::vector<std::string> guarded = ResolvedAll(stores);
  const std::string resolved = Resolved(path);
  if (const std::string* s = AliasedStore(guarded, resolved, nullptr)) {
    *error = AliasMessage(path, *s);
    return -1;
  }
  // Opened before anything is cut, so that what is compared is the file itself, however it is named.
  const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (mode == OutputMode::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    *error = "cannot write " + Quoted(path) + " (" +
             (errno == ENXIO ? std::string("it is a FIFO that no program reads") : std::strerror(errno)) + ")";
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    *error = "cannot write " + Quoted(path) + " (" + std::strerror(errno) + ")";
    ::close(fd);
    return -1;
  }
  if (const std::string* s = AliasedStore(guarded, resolved, &st)) {
    ::close(fd);
    *error = AliasMessage(path, *s);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (mode == OutputMode::Replace && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    *error = "cannot write " + Quoted(path) + " (" + std::strerror(errno) + ")";
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteWhole(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteOutputFile(const std::string& path, const std::vector<std::string>& stores, std::string_view text,
                     std::string* error) {
  const int fd = OpenOutputFile(path, stores, OutputMode::Replace, error);
  if (fd < 0) return false;
  bool ok = WriteWhole(fd, text);
  int cause = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (!ok) *error = "cannot write " + Quoted(path) + " (" + std::strerror(cause) + ")";
  return ok;
}

bool ReplaceOutputFile(const std::string& path, const std::vector<std::string>& stores, std::string_view text,
                       std::string* error) {
  std::string target;
  if (!ResolvePath(path, &target, error)) return false;
  const std::vector<std::string> guarded = ResolvedAll(stores);
  // The file and the temporary name it is written under, each by name and, when it exists, as a file.
  for (const std::string& name : {target, target + ".part"}) {
    struct stat st;
    const bool exists = ::lstat(name.c_str(), &st) == 0;
    if (const std::string* s = AliasedStore(guarded, name, exists ? &st : nullptr)) {
      *error = AliasMessage(path, *s);
      return false;
    }
    if (exists && name == target && !S_ISREG(st.st_mode)) {
      *error = "refusing to write " + Quoted(path) + ": it is " + KindOf(st.st_mode) +
               ", and only a regular file or a new name is replaced by a file written whole";
      return false;
    }
  }
  return WriteFileAtomically(target, text, error);
}

}  // namespace bombard::platform
