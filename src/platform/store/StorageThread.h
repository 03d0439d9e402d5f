#pragma once
// The store's storage thread: takes the game thread's batches of changed values, commits them in one
// transaction each (several waiting batches may share one), checkpoints the log at least every second
// while writes happen, and keeps failed values pending until the disk takes them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/StoreBackups.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreText.h"

namespace bombard::platform {

// One slot's value at the end of a frame; `type` Absent means removed.
struct StoreChange {
  int32_t index = -1;
  StoredType type = StoredType::Absent;
  float number = 0.0f;
  int32_t integer = 0;
};

// What one Commit hands over: the names of slots created since the last hand-over (they continue the
// slot table in order) and the changed values, oldest first.
struct StoreBatch {
  std::vector<std::string> newNames;
  std::vector<StoreChange> changes;
  bool empty() const { return newNames.empty() && changes.empty(); }
  void clear() {
    newNames.clear();
    changes.clear();
  }
};

class StorageThread {
 public:
  // Starts the thread, which from now on owns `db`; `names` and `values` are the slots that exist
  // already, as read from the file (values[i] of names[i]).
  StorageThread(std::unique_ptr<StoreDatabase> db, std::vector<std::string> names, const std::vector<StoreRow>& values);
  // Stops (see Stop) and closes the connection.
  ~StorageThread();

  StorageThread(const StorageThread&) = delete;
  StorageThread& operator=(const StorageThread&) = delete;

  // Game thread: takes over the contents of `batch` (leaving it empty, with spare capacity). Holds the
  // lock only to swap or append; never waits for the disk.
  void HandOver(StoreBatch* batch);
  // Game thread: waits until everything handed over has been attempted (committed and checkpointed,
  // or failed).
  void Flush();
  bool SaveFailing() const { return failing_.load(std::memory_order_acquire); }
  bool TakeFailureReport() { return report_.exchange(false, std::memory_order_acq_rel); }
  // Values handed over that are not in the file yet (as of the last attempt).
  size_t UnsavedCount() const { return unsavedCount_.load(std::memory_order_acquire); }
  // Notices for the log and the player since the last call (the file was deleted and written anew).
  std::vector<StoreNotice> TakeNotices();

  // Rolling snapshots: one as soon as possible, then one every `interval`, into `folder` (created
  // when needed), keeping the newest `keep`. Taken on this thread; the game thread never waits.
  void EnableSnapshots(std::string folder, std::chrono::milliseconds interval, size_t keep);
  // Game thread: waits for a snapshot of everything handed over so far; its path or an error.
  bool SnapshotNow(std::string* path, std::string* error);
  // Snapshots taken so far (for tests and the benchmark).
  uint64_t SnapshotsTaken() const { return snapshotsTaken_.load(std::memory_order_acquire); }

  // Makes a last attempt at anything pending, checkpoints and ends the thread. Idempotent; after
  // it, Unsaved() lists what never reached the file and nothing else may be called but the
  // destructor.
  void Stop();
  std::vector<StoreTextRow> Unsaved() const;

 private:
  struct Value {
    StoredType type = StoredType::Absent;
    float number = 0.0f;
    int32_t integer = 0;
    bool queued = false;  // not in the file yet
  };
  using Clock = std::chrono::steady_clock;

  void Run();
  void Merge(StoreBatch& batch);
  // Writes the queued values; `mayRewrite`: a file found damaged is written anew and tried again.
  bool WriteQueue(bool mayRewrite = true);
  // False (after Rewrite) when the file was deleted, replaced or cut short under us.
  bool FileIntact();
  enum class FileChange { Gone, CutShort, Damaged };
  // A new file at the same path with every value, in place of one deleted, replaced, cut short or
  // damaged; `detail` says what was found, for the notice.
  void Rewrite(FileChange change, const std::string& detail);
  void QueueEverything();
  // At the last round: the file must read back, through a connection of its own, as every value
  // saved; if not, it is written anew (and if even that does not read back, every value stays
  // unsaved for the recovery file).
  void CheckWhatTheNextStartReads();
  bool Reopen(std::string* error);
  bool WriteFailed(const std::string& error);
  void Notice(StoreNotice::Kind kind, std::string text);
  bool TakeSnapshot(std::string* path, std::string* error);

  std::unique_ptr<StoreDatabase> db_;  // null while a deleted file could not be made anew
  const std::string path_;

  // Shared with the game thread, under mu_.
  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable done_;
  StoreBatch pending_;
  uint64_t flushRequested_ = 0;
  uint64_t flushServed_ = 0;
  bool stop_ = false;
  std::vector<StoreNotice> notices_;
  std::string snapshotFolder_;  // empty: no rolling snapshots
  std::chrono::milliseconds snapshotInterval_{0};
  size_t snapshotKeep_ = kSnapshotsKept;  // every snapshot taken, rolling or asked for, keeps this many
  uint64_t snapshotRequested_ = 0, snapshotServed_ = 0;
  std::string snapshotPath_, snapshotError_;  // the last requested snapshot's outcome
  std::atomic<uint64_t> snapshotsTaken_{0};
  std::atomic<bool> failing_{false};
  std::atomic<bool> report_{false};
  std::atomic<size_t> unsavedCount_{0};

  // The storage thread's own.
  std::vector<std::string> names_;
  std::vector<Value> values_;     // by slot index: the latest value of every slot
  std::vector<int32_t> queue_;    // slots with a queued value, in first-queued order
  std::vector<StoreRow> rows_;

  std::thread thread_;
};

}  // namespace bombard::platform
