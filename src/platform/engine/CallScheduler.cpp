/*
 * Holds calls with a due time and runs them in time order. A new call enters a binary heap; when a
 * repeating one runs, its next run goes to the ring of its period if that keeps the ring sorted,
 * else to the heap. RunDue merges the two by comparing the heap's top with the front of each ring.
 * Cancelling only sets a flag, so a cancelled call stays stored until RunDue drops it.
 */
#include "platform/engine/CallScheduler.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"

namespace bombard::platform {

// True when `a` runs after `b`. The standard heap keeps its greatest element in front, so this
// reversed order brings the earliest call there; `seq` settles equal due times.
bool CallScheduler::Later(const Call& a, const Call& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.seq > b.seq;
}

void CallScheduler::Push(Call c) {
  c.seq = next_seq_++;
  calls_.push_back(c);
  std::push_heap(calls_.begin(), calls_.end(), LaterFirst{});
}

bool CallScheduler::Once(Behaviour* target, const std::string& op, double delay) {
  return Repeat(target, op, delay, 0);
}

bool CallScheduler::Repeat(Behaviour* target, const std::string& op, double first_delay, double period) {
  const OpInfo* info = target ? target->Type().Op(op) : nullptr;
  if (!info) {
    last_error_ = "no operation " + op + (target ? " on " + target->Type().name : "");
    if (on_refused) {
      if (target) {
        const std::string& cls = target->Type().name;
        on_refused("timed call " + op + " on " + cls + " refused: " + cls + " has no operation " + op +
                   "; add .op(\"" + op + "\", &" + cls + "::" + op + ") to " + cls + "::Describe");
      } else {
        on_refused("timed call " + op + " refused: it names no object");
      }
    }
    return false;
  }
  if (period != 0 && !(period >= kMinPeriod)) period = kMinPeriod;  // also catches NaN
  if (!(first_delay >= 0)) first_delay = 0;
  Call c;
  c.due = now_ + first_delay;
  c.target = target;
  c.op = info;
  c.period = period;
  Push(c);
  return true;
}

void CallScheduler::RemoveLater(uint64_t object_id, double delay) {
  if (!(delay >= 0)) delay = 0;
  Call c;
  c.due = now_ + delay;
  c.object_id = object_id;
  Push(c);
}

void CallScheduler::Cancel(Behaviour* target, const std::string& op) {
  ForEach([&](Call& c) {
    if (c.target == target && c.op && c.op->name == op) c.cancelled = true;
  });
}

// A removal has a null target, so cancelling the calls of a real behaviour leaves it pending.
void CallScheduler::CancelAll(Behaviour* target) {
  ForEach([&](Call& c) {
    if (c.target == target) c.cancelled = true;
  });
}

int CallScheduler::Pending(const Behaviour* target, const std::string& op) const {
  int n = 0;
  ForEach([&](const Call& c) {
    if (!c.cancelled && c.target == target && c.op && c.op->name == op) ++n;
  });
  return n;
}

size_t CallScheduler::Size() const {
  size_t n = calls_.size();
  for (auto& r : rings_) n += r.calls.size();
  return n;
}

void CallScheduler::Reschedule(const Call& next) {
  Ring* ring = nullptr;
  for (auto& r : rings_)
    if (r.period == next.period) ring = &r;
  // Without a ring of this period, an empty one is taken over or a new one added, up to kRings;
  // failing both, the heap takes the call.
  if (!ring) {
    for (auto& r : rings_)
      if (r.calls.empty()) ring = &r;
    if (!ring && rings_.size() < kRings) ring = &rings_.emplace_back();
    if (ring) ring->period = next.period;
  }
  // RunDue looks only at a ring's front, so the ring must stay sorted. After a last entry due at
  // 3.0, a call due at 3.5 is appended, but one due at 2.8 goes to the heap.
  if (ring && (ring->calls.empty() || Later(next, ring->calls.back()))) {
    ring->calls.push_back(next);
    return;
  }
  calls_.push_back(next);  // keeps its place in the asking order
  std::push_heap(calls_.begin(), calls_.end(), LaterFirst{});
}

void CallScheduler::RunDue(double now) {
  now_ = now;
  for (;;) {
    // The next call is the earliest of the heap's top and the rings' fronts; cancelled ones are
    // dropped as they come up.
    while (!calls_.empty() && calls_.front().cancelled) {
      std::pop_heap(calls_.begin(), calls_.end(), LaterFirst{});
      calls_.pop_back();
    }
    const Call* next = calls_.empty() ? nullptr : &calls_.front();
    Ring* from = nullptr;
    for (auto& r : rings_) {
      while (!r.calls.empty() && r.calls.front().cancelled) r.calls.pop_front();
      if (!r.calls.empty() && (!next || Later(*next, r.calls.front()))) {
        next = &r.calls.front();
        from = &r;
      }
    }
    // Most frames nothing is due, and everything stays as it is.
    if (!next || next->due > now) break;
    // A copy, because the pop below ends the life of `*next` and the operation may add calls that
    // move the stored ones.
    const Call c = *next;
    if (from) {
      from->calls.pop_front();
    } else {
      std::pop_heap(calls_.begin(), calls_.end(), LaterFirst{});
      calls_.pop_back();
    }
    if (c.period > 0) {
      // Reschedule before running, so the call may cancel its own repetition.
      Call again = c;
      // Counted from the due time, not from `now`, so the rhythm does not drift and missed runs
      // are made up: due at 1.0 with period 0.5, RunDue(2.2) runs it for 1.0, 1.5 and 2.0 and
      // leaves 2.5.
      again.due = c.due + c.period;
      Reschedule(again);
    }
    if (c.op) {
      c.op->call(*c.target, Arg{});
    } else if (remover) {
      remover(c.object_id);
    }
  }
  // Drop cancelled calls now and then so the heap does not grow without bound.
  if (Size() > 64) {
    size_t n = 0;
    ForEach([&](const Call& c) { n += c.cancelled; });
    if (n * 2 > Size()) {
      auto cancelled = [](const Call& c) { return c.cancelled; };
      calls_.erase(std::remove_if(calls_.begin(), calls_.end(), cancelled), calls_.end());
      // Erasing breaks the heap order, so it is rebuilt; the rings stay sorted because remove_if
      // keeps the order of what remains.
      std::make_heap(calls_.begin(), calls_.end(), LaterFirst{});
      for (auto& r : rings_) r.calls.erase(std::remove_if(r.calls.begin(), r.calls.end(), cancelled), r.calls.end());
    }
  }
}

}  // namespace bombard::platform
