#include "platform/store/StoreBackups.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreFileSystem.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreText.h"
#include "platform/base/MessageText.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".snapshot";
constexpr size_t kMaxProgressFile = 16u << 20;

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Whether another process holds the store (the game keeps an exclusive lock on it while it runs).
bool InUse(const std::string& storePath) {
  const int fd = ::open(storePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

std::string InUseMessage(const std::string& storePath) {
  return "The store file " + Quoted(storePath) + " is in use by a running copy of Bombard. Close it first.";
}

std::string OtherProgramMessage(const std::string& storePath) {
  return "The store file " + Quoted(storePath) + " is held open by another program (an SQLite tool?). Close it first.";
}

// What holds the store open. A game takes its lock before it opens the database and keeps it until
// the database is closed, so a connection seen while the lock is held (a game that started just
// after the first look) is the game's, not another program's.
std::string HeldOpenMessage(const std::string& storePath) {
  return InUse(storePath) ? InUseMessage(storePath) : OtherProgramMessage(storePath);
}

// The store's real name, under which its snapshots are kept (the name as given when it cannot be
// followed; opening it then says why).
std::string RealName(const std::string& storePath) {
  std::string real, ignored;
  return ResolvePath(storePath, &real, &ignored) ? real : storePath;
}

std::vector<StoreTextRow> AllRows(SettingsStore& store) {
  std::vector<StoreTextRow> rows;
  for (const std::string& name : store.PresentKeys()) {
    const StoreKey k = store.Key(name);
    StoreTextRow row{name, store.Type(k), 0.0f, 0};
    if (row.type == StoredType::Number) row.number = store.GetFloat(k, 0.0f);
    else row.integer = store.GetInt(k, 0);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The recovery files of the store being replaced hold values of that store: folded in at the next
// start, they would change what the player chose to put back. Each is renamed (never removed) to
// "<its name>.set-aside-<UTC>", a name no start folds in, in the folder it is in. The list of moves
// for the message, or false with `error` once every file already moved is back under its name.
bool SetAsideRecovery(const std::string& storePath, const std::string& stamp, std::string* moves, size_t* count,
                      std::string* error) {
  std::vector<std::pair<std::string, std::string>> done;
  for (const std::string& file : SettingsStore::RecoveryFiles(storePath)) {
    std::string aside = file + ".set-aside-" + stamp;
    for (int n = 2; Exists(aside); ++n) aside = file + ".set-aside-" + stamp + "-" + std::to_string(n);
    if (::rename(file.c_str(), aside.c_str()) != 0) {
      *error = "Cannot set the recovery file " + Quoted(file) + " aside: " + std::strerror(errno);
      for (const auto& [from, to] : done) ::rename(to.c_str(), from.c_str());
      return false;
    }
    done.emplace_back(file, aside);
  }
  moves->clear();
  *count = done.size();
  for (const auto& [from, to] : done) *moves += std::string(moves->empty() ? "" : ", ") + Quoted(from) + " to " + Quoted(to);
  return true;
}

// Puts an empty file, locked as a game locks its store, under the store's name and the unreadable
// file under `kept`, in one step: a kill at any moment leaves a file under the name (an empty one is
// refused as cut to nothing while snapshots are there), and no game starts on the name meanwhile.
// False, with nothing changed, where the file system cannot swap two names.
bool SwapInLockedEmpty(const std::string& storePath, const std::string& kept, StoreLock* lock) {
#ifdef RENAME_EXCHANGE
  std::string ignored;
  if (Exists(kept) || !lock->Take(kept, &ignored)) return false;
  if (::renameat2(AT_FDCWD, kept.c_str(), AT_FDCWD, storePath.c_str(), RENAME_EXCHANGE) == 0) return true;
  lock->Release();
  ::unlink(kept.c_str());
#else
  (void)storePath, (void)kept, (void)lock;
#endif
  return false;
}

}  // namespace

std::string SnapshotFolder(const std::string& storePath) {
  const fs::path parent = fs::path(storePath).parent_path();
  return ((parent.empty() ? fs::path(".") : parent) / "snapshots").string();
}

namespace {

// A snapshot's name after "<store name>.": its UTC time, then its sequence number ("20270102-011500.42");
// snapshots from before the sequence have none, or a counter within one second ("20270102-011500-2").
struct SnapshotName {
  std::string stamp;  // YYYYmmdd-HHMMSS
  long sequence = 0;  // 0: an older snapshot, without one
  long counter = 1;
};

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsStamp(std::string_view s) {
  return s.size() == 15 && s[8] == '-' && Digits(s.substr(0, 8)) && Digits(s.substr(9));
}

// The part of `name` between "<store name>." and `suffix`, when `name` is one of the store's.
bool Middle(const std::string& storePath, const std::string& name, std::string_view suffix, std::string* rest) {
  const std::string prefix = fs::path(storePath).filename().string() + ".";
  if (name.size() < prefix.size() + 15 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), std::string::npos, suffix) != 0)
    return false;
  *rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return IsStamp(std::string_view(*rest).substr(0, 15));
}

SnapshotName ParseSnapshotName(const std::string& rest) {
  SnapshotName n{rest.substr(0, 15)};
  const std::string_view tail = std::string_view(rest).substr(15);
  if (tail.size() > 1 && tail[0] == '.' && Digits(tail.substr(1))) n.sequence = std::strtol(rest.c_str() + 16, nullptr, 10);
  else if (tail.size() > 1 && tail[0] == '-') n.counter = std::strtol(rest.c_str() + 16, nullptr, 10);
  return n;
}

// Newest first: by sequence (a clock set back or ahead changes nothing), then by time; the older
// snapshots without a sequence come after every one with one, by time.
bool Newer(const SnapshotName& a, const SnapshotName& b) {
  if (a.sequence != b.sequence) return a.sequence > b.sequence;
  if (a.stamp != b.stamp) return a.stamp > b.stamp;
  return a.counter > b.counter;
}

}  // namespace

std::string NewSnapshotPath(const std::string& storePath, const std::string& folder) {
  long highest = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::string rest;
    if (Middle(storePath, e.path().filename().string(), kSuffix, &rest))
      highest = std::max(highest, ParseSnapshotName(rest).sequence);
  }
  return (fs::path(folder) / fs::path(storePath).filename()).string() + "." + UtcStamp() + "." +
         std::to_string(highest + 1) + std::string(kSuffix);
}

std::vector<std::string> ListSnapshotFiles(const std::string& storePath, const std::string& folder) {
  std::vector<std::pair<SnapshotName, std::string>> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::string rest;
    if (!Middle(storePath, e.path().filename().string(), kSuffix, &rest) || !e.is_regular_file(ec)) continue;
    found.emplace_back(ParseSnapshotName(rest), e.path().string());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

void PruneSnapshots(const std::string& storePath, const std::string& folder, size_t keep, const std::string& taken) {
  const std::vector<std::string> all = ListSnapshotFiles(storePath, folder);
  std::error_code ec;
  for (size_t i = std::max<size_t>(keep, 1); i < all.size(); ++i)
    if (all[i] != taken) fs::remove(all[i], ec);
}

void RemoveUnfinishedSnapshots(const std::string& storePath) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(SnapshotFolder(storePath), ec)) {
    const std::string name = e.path().filename().string();
    std::string rest;
    bool unfinished = false;
    for (const char* side : {"", "-journal", "-wal", "-shm"})  // the copy's own journal or log files
      unfinished = unfinished || Middle(storePath, name, std::string(".snapshot.part") + side, &rest);
    if (unfinished && e.is_regular_file(ec)) fs::remove(e.path(), ec);
  }
}

std::vector<SnapshotInfo> ListSnapshots(const std::string& given) {
  const std::string storePath = RealName(given);
  std::vector<SnapshotInfo> out;
  for (const std::string& path : ListSnapshotFiles(storePath, SnapshotFolder(storePath))) {
    SnapshotInfo info;
    info.path = path;
    info.readable = StoreDatabase::Inspect(path, &info.keys, &info.problem);
    out.push_back(std::move(info));
  }
  return out;
}

int ListSnapshotsCommand(const std::string& given, std::string* out, std::string* err) {
  const std::string storePath = RealName(given);
  const std::vector<SnapshotInfo> all = ListSnapshots(storePath);
  if (all.empty()) {
    *err = "No snapshots of " + Quoted(storePath) + " in " + Quoted(SnapshotFolder(storePath)) +
           " (the game takes one at each start and every 10 minutes of play).\n";
    return 1;
  }
  *out = "Snapshots of " + Quoted(storePath) + ", newest first (restore one with: bombard --restore N):\n";
  for (size_t i = 0; i < all.size(); ++i) {
    *out += "  " + std::to_string(i + 1) + "  " + all[i].path + "  " +
            (all[i].readable ? CountOf(all[i].keys, "value") : "cannot be read: " + all[i].problem) + "\n";
  }
  return 0;
}

int RestoreCommand(const std::string& given, const std::string& which, std::string* out, std::string* err) {
  // The real file, never a link to it: the restored file replaces what the link leads to.
  std::string storePath, error;
  if (!ResolvePath(given, &storePath, &error)) {
    *err = "Cannot restore: " + error + ". Nothing was changed.\n";
    return 1;
  }
  // Which snapshot: a number from the list, or a path.
  std::string chosen = which;
  size_t n = 0;
  auto [end, ec] = std::from_chars(which.data(), which.data() + which.size(), n);
  if (ec == std::errc() && end == which.data() + which.size()) {
    const std::vector<std::string> all = ListSnapshotFiles(storePath, SnapshotFolder(storePath));
    if (n == 0 || n > all.size()) {
      *err = "There is no snapshot " + which + " (there are " + std::to_string(all.size()) +
             "; bombard --restore lists them).\n";
      return 1;
    }
    chosen = all[n - 1];
  }
  size_t keys = 0;
  std::string problem;
  if (!StoreDatabase::Inspect(chosen, &keys, &problem)) {
    *err = "Cannot restore " + Quoted(chosen) + ": " + problem + ". Nothing was changed.\n";
    return 1;
  }
  std::string bytes;
  if (!ReadSmallFile(chosen, std::size_t(1) << 30, &bytes, &error)) {
    *err = "Cannot restore: " + error + ". Nothing was changed.\n";
    return 1;
  }
  if (InUse(storePath)) {
    *err = InUseMessage(storePath) + " Nothing was changed.\n";
    return 1;
  }
  if (OpenByAnotherProgram(storePath)) {
    *err = HeldOpenMessage(storePath) + " Nothing was changed.\n";
    return 1;
  }
  // Keep the store as it is now: a snapshot when it reads, the file itself renamed when it does not.
  std::string kept;
  std::error_code fe;
  const std::string stamp = UtcStamp();
  // From the moment the store is moved aside until the restored file is in place no game may open
  // the store, or it would write its own values over the restored ones.
  StoreLock lock;
  bool locked = false;
  if (fs::exists(storePath, fe)) {
    StoreOpenFailure why = StoreOpenFailure::None;
    if (auto store = SettingsStore::Open(storePath, &error, &why)) {
      if (!store->SnapshotNow(&kept, &error)) {
        *err = "Cannot keep a snapshot of the store before restoring: " + error + ". Nothing was changed.\n";
        return 1;
      }
      if (!store->Close(&error)) {
        *err = error + ". Nothing was restored.\n";
        return 1;
      }
    } else if (why != StoreOpenFailure::Unreadable) {
      *err = error + " Nothing was changed.\n";
      return 1;
    } else {
      kept = storePath + ".unreadable-" + stamp;
      for (int n = 2; Exists(kept); ++n) kept = storePath + ".unreadable-" + stamp + "." + std::to_string(n);
      locked = SwapInLockedEmpty(storePath, kept, &lock);
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if ((locked && suffix[0] == '\0') || !fs::exists(storePath + suffix, fe)) continue;
        fs::rename(storePath + suffix, kept + suffix, fe);
        if (fe) {
          *err = "Cannot move the unreadable store aside to " + Quoted(kept) + ": " + fe.message() +
                 ". Nothing was restored.\n";
          return 1;
        }
      }
    }
  }
  const std::string keptNote = kept.empty() ? "" : " The store as it was is kept in " + Quoted(kept) + ".";
  if (!locked && !lock.Take(storePath, &error)) {
    *err = "Cannot restore: " + error + ". Nothing was restored." + keptNote + "\n";
    return 1;
  }
  if (OpenByAnotherProgram(storePath)) {
    *err = OtherProgramMessage(storePath) + " Nothing was restored." + keptNote + "\n";
    return 1;
  }
  // The recovery files of the store being replaced, wherever they went, are set aside.
  std::string moves;
  size_t count = 0;
  if (!SetAsideRecovery(storePath, stamp, &moves, &count, &error)) {
    *err = error + ". Nothing was restored." + keptNote + "\n";
    return 1;
  }
  const bool one = count == 1;
  const std::string movesNote =
      moves.empty() ? ""
                    : std::string(one ? " The recovery file" : " The recovery files") +
                          " of the store as it was, which the next start would have folded over the restored values, " +
                          (one ? "is" : "are") + " set aside (kept, never folded in): " + moves + ".";
  // Whatever log or journal is still beside the name belongs to the file being replaced, and would
  // be played back into the restored one at its next opening.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(storePath + suffix, fe);
  if (!WriteFileAtomically(storePath, bytes, &error)) {
    *err = "Cannot restore: " + error + "." + keptNote + movesNote + "\n";
    return 1;
  }
  *out = "Restored " + Quoted(chosen) + " (" + CountOf(keys, "value") + ") as " + Quoted(storePath) + "." + keptNote +
         movesNote + "\n";
  return 0;
}

std::string ProgressText(SettingsStore& store) { return FormatStoreText(AllRows(store)); }

int ExportCommand(const std::string& storePath, const std::string& file, std::string* out, std::string* err) {
  std::string error;
  auto store = SettingsStore::Open(storePath, &error);
  if (!store) {
    *err = error + "\n";
    return 1;
  }
  const std::vector<StoreTextRow> rows = AllRows(*store);
  // Checked with the store open, so that every file of it (its log too) is there to compare with.
  if (!ReplaceOutputFile(file, {storePath}, FormatStoreText(rows), &error)) {
    *err = "Cannot export: " + error + ".\n";
    return 1;
  }
  *out = "Exported " + CountOf(rows.size(), "value") + " from " + Quoted(storePath) + " to " + Quoted(file) + ".\n";
  return 0;
}

bool ReadProgressFile(const std::string& file, std::vector<StoreTextRow>* rows, std::string* error) {
  std::string text;
  std::vector<StoreTextRow> read;
  return ReadSmallFile(file, kMaxProgressFile, &text, error) && ParseStoreText(text, false, rows ? rows : &read, error);
}

int ImportCommand(const std::string& storePath, const std::string& file, std::string* out, std::string* err) {
  std::string error;
  std::vector<StoreTextRow> rows;
  if (!ReadProgressFile(file, &rows, &error)) {
    *err = "Cannot import " + Quoted(file) + ": " + error + ". Nothing was changed.\n";
    return 1;
  }
  auto store = SettingsStore::Open(storePath, &error);
  if (!store) {
    *err = error + " Nothing was changed.\n";
    return 1;
  }
  std::string kept;
  if (!store->SnapshotNow(&kept, &error)) {
    *err = "Cannot keep a snapshot of the store before importing: " + error + ". Nothing was changed.\n";
    return 1;
  }
  // The store then holds exactly the file's values.
  std::vector<std::string> names;
  for (const StoreTextRow& row : rows) names.push_back(row.key);
  std::sort(names.begin(), names.end());
  for (const std::string& name : store->PresentKeys())
    if (!std::binary_search(names.begin(), names.end(), name)) store->Remove(name);
  for (const StoreTextRow& row : rows) {
    if (row.type == StoredType::Number) store->SetFloat(row.key, row.number);
    else store->SetInt(row.key, row.integer);
  }
  if (!store->Close(&error)) {
    *err = "The import could not be saved whole: " + error + ". The store as it was is in " + Quoted(kept) + ".\n";
    return 1;
  }
  *out = "Imported " + CountOf(rows.size(), "value") + " from " + Quoted(file) + " into " + Quoted(storePath) +
         ". The store as it was is kept in " + Quoted(kept) + ".\n";
  return 0;
}

}  // namespace bombard::platform
