#include "platform/engine/CallScheduler.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"

namespace bombard::platform {

bool CallScheduler::Later(const Call& a, const Call& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.seq > b.seq;
}

void CallScheduler::Push(Call c) {
  c.seq = next_seq_++;
  calls_.push_back(c);
  std::push_heap(calls_.begin(), calls_.end(), LaterFirst{});
}

void CallScheduler::SiftDownTop() {
  // The heap's order, as std::push_heap and std::pop_heap keep it with Later: no call is due
  // before its parent.
  const size_t n = calls_.size();
  size_t i = 0;
  const Call moving = calls_[0];
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && Later(calls_[child], calls_[child + 1])) ++child;
    if (!Later(moving, calls_[child])) break;
    calls_[i] = calls_[child];
    i = child;
  }
  calls_[i] = moving;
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
  for (auto& c : calls_)
    if (c.target == target && c.op && c.op->name == op) c.cancelled = true;
}

void CallScheduler::CancelAll(Behaviour* target) {
  for (auto& c : calls_)
    if (c.target == target) c.cancelled = true;
}

int CallScheduler::Pending(const Behaviour* target, const std::string& op) const {
  int n = 0;
  for (auto& c : calls_)
    if (!c.cancelled && c.target == target && c.op && c.op->name == op) ++n;
  return n;
}

void CallScheduler::RunDue(double now) {
  now_ = now;
  while (!calls_.empty()) {
    // The heap's top is the next call due: most frames nothing is, and the heap stays as it is.
    Call& top = calls_.front();
    if (!top.cancelled && top.due > now) break;
    const Call c = top;
    if (c.period > 0 && !c.cancelled) {
      // Reschedule before running, so the call may cancel its own repetition: the top takes its
      // next time in place (keeping its place in the asking order) and sinks to where it belongs.
      top.due = c.due + c.period;
      SiftDownTop();
    } else {
      std::pop_heap(calls_.begin(), calls_.end(), LaterFirst{});
      calls_.pop_back();
      if (c.cancelled) continue;
    }
    if (c.op) {
      c.op->call(*c.target, Arg{});
    } else if (remover) {
      remover(c.object_id);
    }
  }
  // Drop cancelled calls now and then so the heap does not grow without bound.
  if (calls_.size() > 64) {
    auto n = std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; });
    if (size_t(n) * 2 > calls_.size()) {
      calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                   calls_.end());
      std::make_heap(calls_.begin(), calls_.end(), LaterFirst{});
    }
  }
}

}  // namespace bombard::platform
