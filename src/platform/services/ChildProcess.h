#pragma once
// Runs a piece of work in a child process with a wall-time limit, so that work that never returns
// (or crashes) ends the child and not the caller. The child writes text back as it goes and reports
// how far it got through a number shared with the caller.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace bombard::platform {

struct ChildOutcome {
  enum class Kind { Exited, TimedOut, Signalled, NotStarted };
  Kind kind = Kind::NotStarted;
  int code = 0;           // the exit status (Exited) or the signal (Signalled)
  int64_t progress = 0;   // the last value the work stored in its progress number
  std::string error;      // why the child could not be started (NotStarted)
};

// Runs `work(out, progress)` in a forked child: what it writes to `out` reaches `relay` as it is
// written, and its return value is the child's exit status. After `time_limit` seconds of wall time
// (none when 0 or less) the child is killed. Call it only while this process runs no other threads
// that the work needs.
ChildOutcome RunInChild(const std::function<int(std::ostream& out, volatile int64_t* progress)>& work,
                        double time_limit, std::ostream& relay);

}  // namespace bombard::platform
