#pragma once
// The store's one database connection: validates and reads a store file, writes batches of values in
// one transaction and checkpoints the write-ahead log. Private to the store; after Open, only the
// storage thread calls it (the benchmark calls it inline as the synchronous baseline).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreFileSystem.h"

namespace bombard::platform {

// One value as read from or written to the file. `type` Absent means "remove the key".
struct StoreRow {
  const std::string* name = nullptr;
  StoredType type = StoredType::Absent;
  float number = 0.0f;
  int32_t integer = 0;
};

class StoreDatabase {
 public:
  // Opens the file at `path` (created when absent, or empty with no snapshot nor recovery file to show
  // it held progress; such an empty file is refused as unreadable), takes the exclusive lock that keeps a
  // second copy of the game off it, checks that it is a readable store and reads every row into
  // `names` and `rows` (row i names names[i]). A stored number that is not finite comes back Absent,
  // with a line in `notices`. Returns nullptr with `error` naming the file and the cause when it
  // cannot be read or is in use; such a file is not written.
  // The file is opened under its real name (symbolic links followed; see Path()), and refused when it
  // has more than one name (hard links). `why` tells an unreadable file from one in use.
  static std::unique_ptr<StoreDatabase> Open(const std::string& path, std::vector<std::string>* names,
                                             std::vector<StoreRow>* rows, std::string* error,
                                             std::vector<std::string>* notices = nullptr,
                                             StoreOpenFailure* why = nullptr);
  // Reads the file at `path` without changing it or anything beside it (a snapshot, a file about to
  // be restored): the number of keys, or false with `error` saying why it is not a readable store.
  static bool Inspect(const std::string& path, size_t* keys, std::string* error);
  ~StoreDatabase();  // closes the connection (the last one checkpoints the log), then drops the lock

  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Writes every row (Absent rows are deleted) in one transaction; all or nothing. On failure returns
  // false with `error` set, and nothing of the batch is in the file.
  // `damaged` (when given) says whether it failed because the file is damaged.
  bool Write(const std::vector<StoreRow>& rows, std::string* error, bool* damaged = nullptr);
  // Reads the file back through a connection of its own, as the next start will read it: false with
  // `error` when its content does not read as a store or a key's value differs from `expected`
  // (Absent: the key must not be there). True when nothing was written through this connection, or
  // when it cannot be opened from here (an access problem says nothing of its content).
  bool ReadsBack(const std::vector<StoreRow>& expected, std::string* error) const;
  // Copies the write-ahead log into the database file without waiting for other connections, syncing
  // both. False with `error` on failure.
  bool Checkpoint(std::string* error);
  // False once the file at Path() is no longer the one opened (deleted, or replaced by another).
  bool StillThere() const;
  // True once the file opened was cut short or overwritten in place by someone else: shorter than it
  // was after the last checkpoint, or its header gone. Cheap (a stat and a 100-byte read).
  bool CutShort() const;
  // The connection will close without copying its log into the file (a file cut short would only be
  // half rebuilt from it).
  void Abandon();
  // Copies the whole store into a new file at `dest` with SQLite's online backup, synced. False
  // with `error` on failure (nothing is left at `dest` then).
  bool Snapshot(const std::string& dest, std::string* error);
  const std::string& Path() const { return path_; }

 private:
  struct Connection;
  StoreDatabase(std::string path, std::unique_ptr<Connection> conn, int lockFd);
  // Makes the connection writable and configured (reopening a read-only one); false with `error`.
  bool EnsureWritable(std::string* error);
  void NoteSize();  // the file's size now, which it never goes below under its own connection

  std::string path_;
  std::unique_ptr<Connection> conn_;
  int lockFd_ = -1;  // holds the exclusive lock; closed only after the connection
  int64_t size_ = 0;
};

}  // namespace bombard::platform
