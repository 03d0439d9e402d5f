#include "platform/services/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <streambuf>

namespace bombard::platform {

namespace {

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
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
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

}  // namespace bombard::platform
