#pragma once
// Wall time and the CPU time of the whole process (the game thread and the storage thread), from
// one start: game seconds over the first give the speed on this machine, over the second the speed
// per core, which other programs sharing the machine do not change.
#include <chrono>
#include <ctime>

namespace bombard {

class PlayClock {
 public:
  PlayClock() : wall_(std::chrono::steady_clock::now()), cpu_(CpuNow(CLOCK_PROCESS_CPUTIME_ID)),
                thread_(CpuNow(CLOCK_THREAD_CPUTIME_ID)) {}
  double WallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
  }
  double CpuSeconds() const { return CpuNow(CLOCK_PROCESS_CPUTIME_ID) - cpu_; }
  // The calling thread's own CPU time (the game thread, without the storage thread).
  double ThreadCpuSeconds() const { return CpuNow(CLOCK_THREAD_CPUTIME_ID) - thread_; }

 private:
  static double CpuNow(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_, thread_;
};

}  // namespace bombard
