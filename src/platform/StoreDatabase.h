#pragma once
// The store's one database connection: validates and reads a store file, writes batches of values in
// one transaction and checkpoints the write-ahead log. Private to the store; after Open, only the
// storage thread calls it (the benchmark calls it inline as the synchronous baseline).
#include <memory>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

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
  // Opens the file at `path` (created when absent or empty), checks that it is a readable store and
  // reads every row into `names` and `rows` (row i names names[i]). Returns nullptr with `error` naming
  // the file and the cause when it cannot be read; such a file is not written.
  static std::unique_ptr<StoreDatabase> Open(const std::string& path, std::vector<std::string>* names,
                                             std::vector<StoreRow>* rows, std::string* error);
  ~StoreDatabase();  // closes the connection; the last connection checkpoints the log on close

  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Writes every row (Absent rows are deleted) in one transaction; all or nothing. On failure returns
  // false with `error` set, and nothing of the batch is in the file.
  bool Write(const std::vector<StoreRow>& rows, std::string* error);
  // Copies the write-ahead log into the database file without waiting for other connections, syncing
  // both. False with `error` on failure.
  bool Checkpoint(std::string* error);
  const std::string& Path() const { return path_; }

 private:
  struct Connection;
  StoreDatabase(std::string path, std::unique_ptr<Connection> conn);
  // Makes the connection writable and configured (reopening a read-only one); false with `error`.
  bool EnsureWritable(std::string* error);

  std::string path_;
  std::unique_ptr<Connection> conn_;
};

}  // namespace bombard::platform
