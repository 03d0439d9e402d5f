#pragma once
// A queue between one producing thread and the game thread: the producer pushes, the game thread
// takes everything waiting in one swap. Order is kept; nothing is lost or taken twice. An empty queue
// costs the game thread one atomic read and no lock.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace bombard::platform {

template <class T>
class EventQueue {
 public:
  // Any thread: appends `event`.
  void Push(T event) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(event));
    size_.store(waiting_.size(), std::memory_order_release);
  }

  // Game thread: moves every waiting event, oldest first, into `out` (cleared first). False, with
  // `out` untouched, when nothing waits.
  bool TakeAll(std::vector<T>* out) {
    if (size_.load(std::memory_order_acquire) == 0) return false;
    out->clear();
    std::lock_guard<std::mutex> lock(mutex_);
    out->swap(waiting_);
    size_.store(0, std::memory_order_release);
    return !out->empty();
  }

  bool Empty() const { return size_.load(std::memory_order_acquire) == 0; }

 private:
  std::mutex mutex_;
  std::vector<T> waiting_;
  std::atomic<size_t> size_{0};
};

}  // namespace bombard::platform
