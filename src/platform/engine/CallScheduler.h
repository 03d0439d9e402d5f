#pragma once
// Timed calls on a behaviour by operation name: once after a delay, or at once / after a first delay
// and then at a period. Calls that are due run between frames, in due order, then in the order they
// were asked for. A repeating call started twice runs twice; pending calls end with their object.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Controls.h"

namespace bombard::platform {

class Behaviour;
struct OpInfo;

class CallScheduler {
 public:
  // The shortest period a repeating call may have; shorter ones are raised to it so that a bad stored
  // interval cannot stall a frame.
  static constexpr double kMinPeriod = 0.001;

  // Runs `op` of `target` once, `delay` seconds from now. Returns false when the class has no such
  // operation (the call is not made).
  bool Once(Behaviour* target, const std::string& op, double delay);
  // Runs `op` of `target` after `first_delay` seconds and then every `period` seconds.
  bool Repeat(Behaviour* target, const std::string& op, double first_delay, double period);
  // Hears every refused Once/Repeat with a message that says how to mend it (the scene's problems).
  std::function<void(const std::string&)> on_refused;
  // Removes the object with `object_id` (and its children) `delay` seconds from now.
  void RemoveLater(uint64_t object_id, double delay);
  // How a due removal reaches the scene.
  std::function<void(uint64_t)> remover;
  // Cancels the pending calls of `target` named `op`.
  void Cancel(Behaviour* target, const std::string& op);
  // Cancels every pending call of `target`.
  void CancelAll(Behaviour* target);
  // Cancels every pending call whose target `going(target)` names, in one pass over the calls (a
  // frame's removals at once).
  template <class Going>
  void CancelAllOf(Going going) {
    ForEach([&](Call& c) {
      if (!c.cancelled && c.target && going(c.target)) c.cancelled = true;
    });
  }
  // Number of pending calls of `target` named `op` (for tests and the scenario runner).
  int Pending(const Behaviour* target, const std::string& op) const;

  // Engine side: runs every call due at `now`, in order. Calls asked for while running that are
  // already due run in the same pass.
  void RunDue(double now);
  void SetNow(double now) { now_ = now; }
  double Now() const { return now_; }
  size_t Size() const;
  // Why the last Once/Repeat refused, for the log.
  const std::string& LastError() const { return last_error_; }

 private:
  struct Call {
    double due = 0;
    uint64_t seq = 0;  // order asked for
    Behaviour* target = nullptr;
    const OpInfo* op = nullptr;  // null: remove the object `object_id`
    uint64_t object_id = 0;
    double period = 0;           // 0: once
    bool cancelled = false;
  };
  static bool Later(const Call& a, const Call& b);
  // Later as a type, so the heap's steps compare without a call through a pointer.
  struct LaterFirst {
    bool operator()(const Call& a, const Call& b) const { return Later(a, b); }
  };
  void Push(Call c);

  // Every pending call, in the heap or in a ring.
  template <class F>
  void ForEach(F f) {
    for (auto& c : calls_) f(c);
    for (auto& r : rings_)
      for (auto& c : r.calls) f(c);
  }
  template <class F>
  void ForEach(F f) const {
    for (auto& c : calls_) f(c);
    for (auto& r : rings_)
      for (auto& c : r.calls) f(c);
  }
  // Puts a repeating call's next run where it belongs: at the back of the ring of its period when
  // it comes after everything there, else in the heap.
  void Reschedule(const Call& next);

  std::vector<Call> calls_;  // a binary heap ordered by (due, seq)
  // Repeating calls of one period, in due order: many calls of one rhythm (the battle screen starts
  // another at each showing) come round in the order they left, so each goes to the back of its
  // ring without a heap step. Calls run in (due, seq) order across the heap and the rings.
  struct Ring {
    double period = 0;
    std::deque<Call> calls;
  };
  static constexpr size_t kRings = 4;
  std::vector<Ring> rings_;
  uint64_t next_seq_ = 0;
  double now_ = 0;
  std::string last_error_;
};

}  // namespace bombard::platform
