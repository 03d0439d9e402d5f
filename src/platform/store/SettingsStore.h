#pragma once
// The persistent key-value store behind all of the player's progress.
//
// Every row is read into memory when the store opens; reads are served from memory and a write is
// visible to the next reader at once. Commit() hands the frame's writes to one storage thread, which
// owns the only database connection, commits them in one transaction and checkpoints the write-ahead
// log at least every 2 s while writes happen, so the game thread never waits on the disk.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bombard::platform {

enum class StoredType : uint8_t { Absent = 0, Number = 1, Integer = 2 };

// One key's value in memory.
struct StoreSlot {
  StoredType type = StoredType::Absent;
  bool dirty = false;
  int32_t integer = 0;
  float number = 0.0f;
};

// A resolved key: its index in the store's slot table and the slot itself, which stays where it is
// for the life of the store. Resolve once, then every read is one load of the slot.
struct StoreKey {
  int32_t index = -1;
  const StoreSlot* slot = nullptr;
  bool valid() const { return index >= 0; }
};

// Something about the store the player or the log should hear of; the game itself goes on.
struct StoreNotice {
  enum class Kind : uint8_t {
    NotFinite,  // a stored value that was not a finite number counts as absent
    Refused,    // a write of a value that is not a finite number was refused; the old value is kept
    Rewritten,  // the file was deleted or replaced while the game ran and is written anew
    Recovered,  // values left unsaved at the last exit were folded back in from the recovery file
    RecoveryRefused,  // a recovery file beside the store is damaged; it was left as it is
  };
  Kind kind;
  std::string text;  // one line in English, for the log
};

// Why a store could not be opened: another copy of the game has it, its content cannot be read as a
// store (a restore may help), or anything else (access, a full disk, a second name).
enum class StoreOpenFailure : uint8_t { None, InUse, Unreadable, Other };

class SettingsStore {
 public:
  // Opens the store file at `path`, creating it (and its folder) when absent. A file that exists but
  // cannot be opened or read, or that another copy of the game has open, returns nullptr with
  // `error` naming the file and the cause; such a file is never written, reset or replaced. Values
  // left in a recovery file by the last exit are folded in (see Close). The store is kept under its
  // real name: Path() is `path` with symbolic links followed.
  static std::unique_ptr<SettingsStore> Open(const std::string& path, std::string* error,
                                             StoreOpenFailure* why = nullptr);
  ~SettingsStore();  // Close() with the default patience, unless it was called

  // Saves everything, trying for up to `patience` while saving fails. True when every value is in
  // the file. Otherwise writes what is unsaved to RecoveryPath(), which the next Open folds back in,
  // and returns false with `error` saying so. Call once, at exit; only the destructor may follow.
  static constexpr int kDefaultPatienceMs = 3000;
  bool Close(std::string* error, int patienceMs = kDefaultPatienceMs);
  // Beside the store: "<store>.recovery". When that cannot be written, the file goes to the player's
  // state folder, the runtime folder or the temp folder instead, and a damaged one that was kept
  // gets the next one beside it ("-2", ...).
  static std::string RecoveryPath(const std::string& storePath);
  // Every recovery file of the store there is now, wherever it went, oldest first.
  static std::vector<std::string> RecoveryFiles(const std::string& storePath);

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Resolves a key name to its slot, creating an empty slot for a name never seen. Cheap, but meant
  // to be called once per key; keep the handle.
  StoreKey Key(std::string_view name);

  bool Has(StoreKey key) const;
  StoredType Type(StoreKey key) const;
  // The stored number, or `fallback` when absent or not a number. Inline: a property read is an
  // array read.
  float GetFloat(StoreKey key, float fallback) const {
    // Handles come from Key() of this store and slots never go away, so only "no key" is checked.
    if (!key.slot) return fallback;
    return key.slot->type == StoredType::Number ? key.slot->number : fallback;
  }
  // The stored integer, or `fallback` when absent or not an integer.
  int32_t GetInt(StoreKey key, int32_t fallback) const {
    if (!key.slot) return fallback;
    return key.slot->type == StoredType::Integer ? key.slot->integer : fallback;
  }
  // A value that is not a finite number is refused (the old value stays) with a notice.
  void SetFloat(StoreKey key, float value);
  void SetInt(StoreKey key, int32_t value);
  void Remove(StoreKey key);

  // Convenience forms that resolve the name each time (slower; for tools and tests).
  bool Has(std::string_view name) { return Has(Key(name)); }
  float GetFloat(std::string_view name, float fallback) { return GetFloat(Key(name), fallback); }
  int32_t GetInt(std::string_view name, int32_t fallback) { return GetInt(Key(name), fallback); }
  void SetFloat(std::string_view name, float v) { SetFloat(Key(name), v); }
  void SetInt(std::string_view name, int32_t v) { SetInt(Key(name), v); }
  void Remove(std::string_view name) { Remove(Key(name)); }

  // Names of every present key, sorted.
  std::vector<std::string> PresentKeys() const;
  const std::string& Name(StoreKey key) const;

  // End of frame: hands every value written since the last Commit to the storage thread as one
  // transaction. Never waits for the disk.
  void Commit();
  // Commits and waits until everything handed over is on disk (or has failed). Call before quitting
  // and before changing scenes.
  void Flush();
  // For a player much faster than real time (the balance simulator): Commit hands over only at every
  // `frames`-th frame that wrote something, so one transaction carries that many frames' writes (a
  // value written in several of them goes once, as its latest); Flush and Close hand over at once as
  // always. 1, every frame, unless set.
  void SetFramesPerCommit(int frames);

  // True while the latest commit failed (disk full, read-only, locked). Failed values stay pending and
  // are retried; none is dropped.
  bool SaveFailing() const;
  // True exactly once after saving started failing, so the game can tell the player once. The
  // engine takes it each frame (Engine::on_save_failure); nothing else should.
  bool TakeSaveFailureReport();
  // The notices since the last call, oldest first (the engine takes them each frame).
  std::vector<StoreNotice> TakeNotices();
  const std::string& Path() const;

  // Rolling snapshots of the file into SnapshotFolder(Path()): one now, then one every `interval`,
  // keeping the newest `keep`. All on the storage thread; Commit stays as cheap as without.
  void EnableSnapshots(std::chrono::milliseconds interval, size_t keep);
  // Flushes, then waits for a snapshot of the file; its path, or false with `error`.
  bool SnapshotNow(std::string* path, std::string* error);
  uint64_t SnapshotsTaken() const;

  struct Impl;

 private:
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  // Hands every value written since the last hand-over to the storage thread.
  void HandOver();
  void FoldInRecovery();
  std::unique_ptr<Impl> impl_;
};

// Whether writing `path` would write over the store at `storePath` or one of the files SQLite and the
// game keep beside it (-wal, -shm, -journal, the recovery file), by name or as the same file.
bool IsStoreFile(const std::string& storePath, const std::string& path);  // see StoreFiles.h

// The player's store: $XDG_DATA_HOME/bombard/progress.db, by default ~/.local/share/bombard/progress.db.
// Empty when neither an absolute XDG_DATA_HOME nor HOME is set (the caller must ask for --store).
std::string DefaultStorePath();

}  // namespace bombard::platform
