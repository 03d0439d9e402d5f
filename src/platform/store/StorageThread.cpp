#include "platform/store/StorageThread.h"

#include "platform/store/StoreBackups.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace bombard::platform {
namespace {

// A power cut loses at most what the log holds since the last checkpoint; one second keeps that well
// inside the two seconds the game promises.
constexpr std::chrono::milliseconds kCheckpointInterval{1000};
// While saving fails, new frames keep coming; retrying every frame would only hammer a full disk.
constexpr std::chrono::milliseconds kRetryInterval{250};

}  // namespace

StorageThread::StorageThread(std::unique_ptr<StoreDatabase> db, std::vector<std::string> names,
                             const std::vector<StoreRow>& values)
    : db_(std::move(db)), path_(db_->Path()), names_(std::move(names)) {
  values_.resize(names_.size());
  for (size_t i = 0; i < values.size() && i < values_.size(); ++i) {
    values_[i].type = values[i].type;
    values_[i].number = values[i].number;
    values_[i].integer = values[i].integer;
  }
  thread_ = std::thread([this] { Run(); });
}

StorageThread::~StorageThread() {
  Stop();
  db_.reset();
}

void StorageThread::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::vector<StoreTextRow> StorageThread::Unsaved() const {
  std::vector<StoreTextRow> out;
  for (int32_t index : queue_) {
    const Value& v = values_[static_cast<size_t>(index)];
    out.push_back(StoreTextRow{names_[static_cast<size_t>(index)], v.type, v.number, v.integer});
  }
  return out;
}

std::vector<StoreNotice> StorageThread::TakeNotices() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<StoreNotice> out;
  out.swap(notices_);
  return out;
}

void StorageThread::Notice(StoreNotice::Kind kind, std::string text) {
  std::fprintf(stderr, "bombard: %s\n", text.c_str());
  std::lock_guard<std::mutex> lock(mu_);
  notices_.push_back(StoreNotice{kind, std::move(text)});
}

void StorageThread::EnableSnapshots(std::string folder, std::chrono::milliseconds interval, size_t keep) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    snapshotFolder_ = std::move(folder);
    snapshotInterval_ = interval;
    snapshotKeep_ = std::max<size_t>(keep, 1);
  }
  wake_.notify_one();
}

bool StorageThread::SnapshotNow(std::string* path, std::string* error) {
  std::unique_lock<std::mutex> lock(mu_);
  const uint64_t ticket = ++snapshotRequested_;
  wake_.notify_one();
  done_.wait(lock, [&] { return snapshotServed_ >= ticket; });
  *path = snapshotPath_;
  *error = snapshotError_;
  return error->empty();
}

bool StorageThread::TakeSnapshot(std::string* path, std::string* error) {
  std::string folder;
  size_t keep = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    folder = snapshotFolder_;
    keep = snapshotKeep_;
  }
  if (folder.empty()) folder = SnapshotFolder(path_);
  if (!db_) {
    *error = "the store file is not open";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  *path = NewSnapshotPath(path_, folder);
  if (!db_->Snapshot(*path, error)) return false;
  snapshotsTaken_.fetch_add(1, std::memory_order_acq_rel);
  PruneSnapshots(path_, folder, keep, *path);
  return true;
}

void StorageThread::HandOver(StoreBatch* batch) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (pending_.empty()) {
      pending_.newNames.swap(batch->newNames);
      pending_.changes.swap(batch->changes);
    } else {  // the storage thread is behind: this frame joins the waiting ones
      for (std::string& name : batch->newNames) pending_.newNames.push_back(std::move(name));
      pending_.changes.insert(pending_.changes.end(), batch->changes.begin(), batch->changes.end());
    }
  }
  batch->clear();
  wake_.notify_one();
}

void StorageThread::Flush() {
  std::unique_lock<std::mutex> lock(mu_);
  const uint64_t ticket = ++flushRequested_;
  wake_.notify_one();
  done_.wait(lock, [&] { return flushServed_ >= ticket; });
}

void StorageThread::Merge(StoreBatch& batch) {
  for (std::string& name : batch.newNames) names_.push_back(std::move(name));
  if (values_.size() < names_.size()) values_.resize(names_.size());
  for (const StoreChange& c : batch.changes) {
    if (c.index < 0 || static_cast<size_t>(c.index) >= values_.size()) continue;
    Value& u = values_[static_cast<size_t>(c.index)];
    u.type = c.type;
    u.number = c.number;
    u.integer = c.integer;
    if (!u.queued) {
      u.queued = true;
      queue_.push_back(c.index);
    }
  }
  batch.clear();
}

bool StorageThread::WriteFailed(const std::string& error) {
  unsavedCount_.store(queue_.size(), std::memory_order_release);
  if (!failing_.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "bombard: %s (progress is kept and saving is retried)\n", error.c_str());
    report_.store(true, std::memory_order_release);
    failing_.store(true, std::memory_order_release);
  }
  return false;
}

bool StorageThread::WriteQueue(bool mayRewrite) {
  std::string error;
  if (!db_ && !Reopen(&error)) return WriteFailed("Cannot save to \"" + path_ + "\": " + error);
  rows_.clear();
  for (int32_t index : queue_) {
    const Value& u = values_[static_cast<size_t>(index)];
    rows_.push_back(StoreRow{&names_[static_cast<size_t>(index)], u.type, u.number, u.integer});
  }
  bool damaged = false;
  if (!db_->Write(rows_, &error, &damaged)) {
    // A file damaged in place: a whole new one from the values the game holds, once.
    if (damaged && mayRewrite) {
      Rewrite(FileChange::Damaged, error);
      return WriteQueue(false);
    }
    return WriteFailed(error);
  }
  for (int32_t index : queue_) values_[static_cast<size_t>(index)].queued = false;
  queue_.clear();
  unsavedCount_.store(0, std::memory_order_release);
  if (failing_.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "bombard: saving to \"%s\" works again\n", path_.c_str());
    failing_.store(false, std::memory_order_release);
  }
  return true;
}

bool StorageThread::FileIntact() {
  if (!db_) return true;  // a new file is being made
  const bool cut = db_->CutShort();
  if (!cut && db_->StillThere()) return true;
  Rewrite(cut ? FileChange::CutShort : FileChange::Gone, "");
  return false;
}

void StorageThread::QueueEverything() {
  for (size_t i = 0; i < values_.size(); ++i) {
    Value& v = values_[i];
    if (v.type == StoredType::Absent || v.queued) continue;
    v.queued = true;
    queue_.push_back(static_cast<int32_t>(i));
  }
  unsavedCount_.store(queue_.size(), std::memory_order_release);
}

void StorageThread::Rewrite(FileChange change, const std::string& detail) {
  std::error_code ec;
  if (change != FileChange::Gone) {
    // The file we hold was cut short or written over in place: its log must not be copied back
    // into what is left, and what is left goes, so that a whole new file takes its place.
    const bool same = db_->StillThere();
    db_->Abandon();
    db_.reset();
    if (same) std::filesystem::remove(path_, ec);
  } else {
    // The old connection goes first: closing it removes its log beside the path, which must never
    // be read as the new file's.
    db_.reset();
    // An empty file put in its place holds nothing the game does not: it goes too, so the new store
    // is made whole (an empty store file beside snapshots is otherwise refused as one cut to nothing).
    if (std::filesystem::is_regular_file(path_, ec) && std::filesystem::file_size(path_, ec) == 0 && !ec)
      std::filesystem::remove(path_, ec);
  }
  if (!std::filesystem::exists(path_, ec)) {
    std::filesystem::remove(path_ + "-wal", ec);
    std::filesystem::remove(path_ + "-shm", ec);
  }
  // Every value the game holds goes into the new file; until it is written, all of it is unsaved.
  QueueEverything();
  const char* what = change == FileChange::Gone       ? "was deleted or replaced"
                     : change == FileChange::CutShort ? "was cut short"
                                                      : "was damaged";
  Notice(StoreNotice::Kind::Rewritten, "the store file \"" + path_ + "\" " + what + " while the game ran" +
                                           (detail.empty() ? "" : " (" + detail + ")") +
                                           "; a new one is written with every value the game holds");
}

void StorageThread::CheckWhatTheNextStartReads() {
  if (!db_ || !queue_.empty()) return;  // what could not be saved goes to the recovery file anyway
  auto allRows = [&] {
    rows_.clear();
    for (size_t i = 0; i < values_.size(); ++i)
      rows_.push_back(StoreRow{&names_[i], values_[i].type, values_[i].number, values_[i].integer});
  };
  allRows();
  std::string why;
  if (db_->ReadsBack(rows_, &why)) return;
  Rewrite(FileChange::Damaged, why);
  if (WriteQueue(false)) {
    std::string error;
    db_->Checkpoint(&error);
    allRows();
    if (db_->ReadsBack(rows_, &why)) return;
  }
  // Still not what was saved: every value stays unsaved, so that the exit writes them all to the
  // recovery file and says so.
  QueueEverything();
}

bool StorageThread::Reopen(std::string* error) {
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  db_ = StoreDatabase::Open(path_, &names, &rows, error);
  return db_ != nullptr;
}

void StorageThread::Run() {
  StoreBatch work;
  bool uncheckpointed = false;
  Clock::time_point lastCheckpoint = Clock::now();
  Clock::time_point retryAt = lastCheckpoint;
  uint64_t served = 0;
  std::optional<Clock::time_point> nextSnapshot;  // set once rolling snapshots are enabled
  uint64_t lastSnapshotTicket = 0;
  for (;;) {
    uint64_t ticket = 0, snapshotTicket = 0;
    bool stopping = false;
    std::chrono::milliseconds interval{0};
    {
      std::unique_lock<std::mutex> lock(mu_);
      auto ready = [&] {
        return !pending_.empty() || stop_ || flushRequested_ > served || snapshotRequested_ > snapshotServed_ ||
               (!snapshotFolder_.empty() && !nextSnapshot);
      };
      std::optional<Clock::time_point> deadline;
      if (!queue_.empty()) {
        deadline = retryAt;
      } else if (uncheckpointed) {
        deadline = lastCheckpoint + kCheckpointInterval;
      }
      if (nextSnapshot && (!deadline || *nextSnapshot < *deadline)) deadline = nextSnapshot;
      if (deadline) {
        wake_.wait_until(lock, *deadline, ready);
      } else {
        wake_.wait(lock, ready);
      }
      work.newNames.swap(pending_.newNames);
      work.changes.swap(pending_.changes);
      ticket = flushRequested_;
      stopping = stop_;
      snapshotTicket = snapshotRequested_;
      if (!snapshotFolder_.empty() && !nextSnapshot) nextSnapshot = Clock::now();  // one at start
      interval = snapshotInterval_;
    }
    Merge(work);

    const bool urgent = stopping || ticket > served;
    Clock::time_point now = Clock::now();
    // Before anything goes into the file (a batch, a checkpoint) and at the last round: is it still
    // the whole store that was opened? If not, every value is queued for a new one.
    if (!queue_.empty() || stopping || (uncheckpointed && (urgent || now - lastCheckpoint >= kCheckpointInterval))) {
      if (!FileIntact()) uncheckpointed = false;
    }
    if (!queue_.empty() && (urgent || !failing_.load(std::memory_order_relaxed) || now >= retryAt)) {
      if (WriteQueue()) {
        uncheckpointed = true;
      } else {
        retryAt = Clock::now() + kRetryInterval;
      }
    }
    if (uncheckpointed && (urgent || now - lastCheckpoint >= kCheckpointInterval)) {
      std::string error;  // a checkpoint that cannot run now runs at the next interval
      if (db_ && db_->Checkpoint(&error)) uncheckpointed = false;
      lastCheckpoint = Clock::now();
    }
    if (stopping) CheckWhatTheNextStartReads();
    if (ticket > served) {
      served = ticket;
      {
        std::lock_guard<std::mutex> lock(mu_);
        flushServed_ = ticket;
      }
      done_.notify_all();
    }
    // Snapshots copy what is in the file, so they come after this round's writes.
    const bool rolling = nextSnapshot && Clock::now() >= *nextSnapshot && !stopping;
    if (rolling || snapshotTicket > lastSnapshotTicket) {
      std::string path, error;
      const bool ok = TakeSnapshot(&path, &error);
      if (rolling) {
        if (!ok) std::fprintf(stderr, "bombard: %s\n", error.c_str());
        nextSnapshot = Clock::now() + interval;
      }
      if (snapshotTicket > lastSnapshotTicket) {
        lastSnapshotTicket = snapshotTicket;
        {
          std::lock_guard<std::mutex> lock(mu_);
          snapshotServed_ = snapshotTicket;
          snapshotPath_ = ok ? path : "";
          snapshotError_ = ok ? "" : error;
        }
        done_.notify_all();
      }
    }
    if (stopping) return;
  }
}

}  // namespace bombard::platform
