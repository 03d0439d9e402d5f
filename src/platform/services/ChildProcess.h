#pragma once
// Child processes of the game's own program, for work spread over the cores or kept apart from the
// caller: commands started with an argument vector (never through a shell) and run side by side
// (the balance simulator's runs), and a piece of work run in a forked child with a wall-time limit,
// so that work that never returns (or crashes) ends the child and not the caller (each scenario
// file). The child writes text back as it goes and reports how far it got through a number shared
// with the caller.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace bombard::platform {

// The path of the running program, or "" when the system does not say.
std::string SelfExecutable();

// Runs every command (argv[0] is the program), at most `jobs` at a time, and waits for all of them.
// `exit_codes` gets one entry per command: its exit status, or -1 when it could not start or died
// by a signal. False with `error` when a command could not be started.
bool RunParallel(const std::vector<std::vector<std::string>>& commands, int jobs, std::vector<int>* exit_codes,
                 std::string* error);

// True when standard error is a terminal (a progress bar is worth drawing).
bool StderrIsTerminal();

// The number of cores the program may run on, from its affinity mask (at least 1).
int CoreCount();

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
