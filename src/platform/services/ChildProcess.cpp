#include "platform/services/ChildProcess.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <streambuf>
#include <thread>

extern char** environ;

namespace bombard::platform {

namespace {

// waitpid, again when a signal cut it short.
pid_t WaitChild(pid_t pid, int* status) {
  pid_t r;
  while ((r = waitpid(pid, status, 0)) < 0 && errno == EINTR) {
  }
  return r;
}

// An output buffer that hands every write straight to a file descriptor.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = char(c);
    return Write(&ch, 1) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override { return Write(s, size_t(n)) ? n : 0; }

 private:
  bool Write(const char* s, size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd_, s, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      s += w;
      n -= size_t(w);
    }
    return true;
  }
  int fd_;
};

// Copies what is waiting on `fd` to `relay`; false at the end of the stream.
bool Drain(int fd, std::ostream& relay) {
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  relay.write(buf, n);
  return true;
}

}  // namespace

std::string SelfExecutable() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

bool RunParallel(const std::vector<std::vector<std::string>>& commands, int jobs, std::vector<int>* exit_codes,
                 std::string* error) {
  exit_codes->assign(commands.size(), -1);
  if (jobs < 1) jobs = 1;
  std::map<pid_t, size_t> running;
  bool ok = true;
  size_t next = 0;
  auto wait_one = [&] {
    int status = 0;
    const pid_t pid = WaitChild(-1, &status);
    if (pid < 0) {
      running.clear();
      return;
    }
    auto it = running.find(pid);
    if (it == running.end()) return;
    (*exit_codes)[it->second] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    running.erase(it);
  };
  while (next < commands.size() || !running.empty()) {
    while (ok && next < commands.size() && int(running.size()) < jobs) {
      const std::vector<std::string>& cmd = commands[next];
      if (cmd.empty()) {
        ++next;
        continue;
      }
      std::vector<char*> argv;
      for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      pid_t pid = 0;
      const int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
      if (rc != 0) {
        *error = "cannot start " + cmd[0] + ": " + std::strerror(rc);
        ok = false;
        break;
      }
      running[pid] = next++;
    }
    if (running.empty()) break;
    wait_one();
  }
  return ok;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int CoreCount() {
  // The cores this process may run on (a phone's big cores, a container's share, `taskset`), not
  // every core the machine has: a pool sized past them only queues its threads behind each other.
  // (A browser says only how many cores the page may use.)
#ifndef __EMSCRIPTEN__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return n;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}

#ifdef __EMSCRIPTEN__

// A browser build has no processes: the work runs here, and a watchdog ends the whole program when
// the time runs out (nothing else can stop work that never returns).
ChildOutcome RunInChild(const std::function<int(std::ostream& out, volatile int64_t* progress)>& work,
                        double time_limit, std::ostream& relay) {
  ChildOutcome outcome;
  volatile int64_t progress = 0;
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  std::thread watchdog;
  if (time_limit > 0) {
    watchdog = std::thread([&] {
      std::unique_lock<std::mutex> lock(mutex);
      if (done_signal.wait_for(lock, std::chrono::duration<double>(time_limit), [&] { return done; })) return;
      relay.flush();
      std::fprintf(stderr, "time limit of %g s at line %lld: the program ends (no child process to end here)\n",
                   time_limit, static_cast<long long>(progress));
      std::_Exit(124);
    });
  }
  outcome.code = work(relay, &progress);
  outcome.kind = ChildOutcome::Kind::Exited;
  outcome.progress = progress;
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  done_signal.notify_all();
  if (watchdog.joinable()) watchdog.join();
  return outcome;
}

#else

ChildOutcome RunInChild(const std::function<int(std::ostream& out, volatile int64_t* progress)>& work,
                        double time_limit, std::ostream& relay) {
  ChildOutcome result;
  void* shared = mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    result.error = std::string("cannot share memory with a child: ") + std::strerror(errno);
    return result;
  }
  auto* progress = static_cast<volatile int64_t*>(shared);
  *progress = 0;
  int fds[2];
  if (pipe(fds) != 0) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    munmap(shared, sizeof(int64_t));
    return result;
  }
  // Nothing buffered may be written twice, by the child as well.
  relay.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    result.error = std::string("cannot start a child process: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    munmap(shared, sizeof(int64_t));
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    int code = 1;
    {
      FdBuf buf(fds[1]);
      std::ostream out(&buf);
      code = work(out, progress);
      out.flush();
    }
    close(fds[1]);
    std::fflush(nullptr);  // what the work printed itself
    _exit(code);  // no exit handlers: they belong to the parent
  }
  close(fds[1]);

  using Clock = std::chrono::steady_clock;
  const bool limited = time_limit > 0;
  const Clock::time_point deadline =
      limited ? Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time_limit))
              : Clock::time_point::max();
  bool open = true, timed_out = false;
  while (open) {
    int wait_ms = -1;
    if (limited) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        timed_out = true;
        break;
      }
      wait_ms = int(std::min<long long>(left, 1000));
    }
    pollfd p{fds[0], POLLIN, 0};
    const int r = poll(&p, 1, wait_ms);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) open = Drain(fds[0], relay);
  }
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  WaitChild(pid, &status);
  // Whatever the child wrote before it ended still counts.
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && Drain(fds[0], relay)) {
  }
  close(fds[0]);
  result.progress = *progress;
  munmap(shared, sizeof(int64_t));
  if (timed_out) {
    result.kind = ChildOutcome::Kind::TimedOut;
  } else if (WIFEXITED(status)) {
    result.kind = ChildOutcome::Kind::Exited;
    result.code = WEXITSTATUS(status);
  } else {
    result.kind = ChildOutcome::Kind::Signalled;
    result.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

#endif  // __EMSCRIPTEN__

}  // namespace bombard::platform
