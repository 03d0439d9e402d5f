/*
 * Writes settings to the database on a thread of its own. HandOver leaves a batch in pending_
 * under the mutex; Run takes it, Merge folds it into unsaved_ and queue_, and WriteQueue saves the
 * queue, which survives a failed write. The mutex guards pending_, stop_ and the flush counters,
 * while names_, unsaved_, queue_ and the database belong to the thread until it is joined. Flush
 * waits on a ticket that Run marks as served.
 */
#include "platform/StorageThread.h"

#include <cstdio>
#include <optional>

namespace bombard::platform {
namespace {

// A power cut loses at most what the log holds since the last checkpoint; one second keeps that well
// inside the two seconds the game promises.
constexpr std::chrono::milliseconds kCheckpointInterval{1000};
// While saving fails, new frames keep coming; retrying every frame would only hammer a full disk.
constexpr std::chrono::milliseconds kRetryInterval{250};

}  // namespace

StorageThread::StorageThread(std::unique_ptr<StoreDatabase> db, std::vector<std::string> names)
    : db_(std::move(db)), names_(std::move(names)) {
  // Must come before the thread starts, since Merge and WriteQueue use unsaved_ and names_ without
  // a lock.
  unsaved_.resize(names_.size());
  thread_ = std::thread([this] { Run(); });
}

StorageThread::~StorageThread() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (!queue_.empty()) {
    std::fprintf(stderr, "bombard: %zu stored values could not be saved to \"%s\" before closing\n",
                 queue_.size(), db_->Path().c_str());
  }
  db_.reset();
}

void StorageThread::HandOver(StoreBatch* batch) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (pending_.empty()) {
      // Swapping gives the caller the emptied buffers back, so their capacity is reused and the
      // lock is held briefly.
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
  // Tickets let several waiters share one pass: serving 5 also releases 4. A failed write still
  // serves the ticket, so returning doesn't prove the data was saved.
  done_.wait(lock, [&] { return flushServed_ >= ticket; });
}

void StorageThread::Merge(StoreBatch& batch) {
  // Names go first because changes in the same batch may refer to them.
  for (std::string& name : batch.newNames) names_.push_back(std::move(name));
  if (unsaved_.size() < names_.size()) unsaved_.resize(names_.size());
  for (const StoreChange& c : batch.changes) {
    if (c.index < 0 || static_cast<size_t>(c.index) >= unsaved_.size()) continue;
    Unsaved& u = unsaved_[static_cast<size_t>(c.index)];
    u.type = c.type;
    u.number = c.number;
    u.integer = c.integer;
    // A slot is queued once and later values overwrite it: writes of 1, 2 and 3 before a save
    // store just 3.
    if (!u.queued) {
      u.queued = true;
      queue_.push_back(c.index);
    }
  }
  batch.clear();
}

bool StorageThread::WriteQueue() {
  rows_.clear();
  for (int32_t index : queue_) {
    const Unsaved& u = unsaved_[static_cast<size_t>(index)];
    // The rows point into names_, so it must not grow until Write returns.
    rows_.push_back(StoreRow{&names_[static_cast<size_t>(index)], u.type, u.number, u.integer});
  }
  std::string error;
  if (!db_->Write(rows_, &error)) {
    // Reports only the first failure of a streak; retries stay quiet until a write succeeds.
    if (!failing_.load(std::memory_order_relaxed)) {
      std::fprintf(stderr, "bombard: %s (progress is kept and saving is retried)\n", error.c_str());
      report_.store(true, std::memory_order_release);
      failing_.store(true, std::memory_order_release);
    }
    return false;
  }
  for (int32_t index : queue_) unsaved_[static_cast<size_t>(index)].queued = false;
  queue_.clear();
  if (failing_.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "bombard: saving to \"%s\" works again\n", db_->Path().c_str());
    failing_.store(false, std::memory_order_release);
  }
  return true;
}

void StorageThread::Run() {
  StoreBatch work;
  bool uncheckpointed = false;
  Clock::time_point lastCheckpoint = Clock::now();
  Clock::time_point retryAt = lastCheckpoint;
  uint64_t served = 0;
  for (;;) {
    uint64_t ticket = 0;
    bool stopping = false;
    {
      std::unique_lock<std::mutex> lock(mu_);
      auto ready = [&] { return !pending_.empty() || stop_ || flushRequested_ > served; };
      std::optional<Clock::time_point> deadline;
      if (!queue_.empty()) {
        deadline = retryAt;
      } else if (uncheckpointed) {
        deadline = lastCheckpoint + kCheckpointInterval;
      }
      if (deadline) {
        wake_.wait_until(lock, *deadline, ready);
      } else {
        wake_.wait(lock, ready);
      }
      work.newNames.swap(pending_.newNames);
      work.changes.swap(pending_.changes);
      ticket = flushRequested_;
      stopping = stop_;
    }
    Merge(work);

    const bool urgent = stopping || ticket > served;
    Clock::time_point now = Clock::now();
    // During a failing streak new data wakes the loop but waits for retryAt; a flush or stop tries
    // at once.
    if (!queue_.empty() && (urgent || !failing_.load(std::memory_order_relaxed) || now >= retryAt)) {
      if (WriteQueue()) {
        uncheckpointed = true;
      } else {
        retryAt = Clock::now() + kRetryInterval;
      }
    }
    // Measured from the last attempt: after one at 0.0 s, a write at 0.4 s waits until about 1.0
    // s, while one at 5.0 s is checkpointed in the same pass.
    if (uncheckpointed && (urgent || now - lastCheckpoint >= kCheckpointInterval)) {
      std::string error;  // a checkpoint that cannot run now runs at the next interval
      if (db_->Checkpoint(&error)) uncheckpointed = false;
      lastCheckpoint = Clock::now();
    }
    if (ticket > served) {
      served = ticket;
      {
        std::lock_guard<std::mutex> lock(mu_);
        flushServed_ = ticket;
      }
      done_.notify_all();
    }
    if (stopping) return;
  }
}

}  // namespace bombard::platform
