/*
 * Starts child processes with posix_spawn and collects their exit statuses, keeping a bounded
 * number alive at once. A map from pid to command index ties each reaped child back to its slot in
 * the results, so children may finish in any order. The other functions ask the system for the
 * program's own path, its terminal and its usable cores.
 */
#include "platform/services/Subprocess.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

extern char** environ;

namespace bombard::platform {

std::string SelfExecutable() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

bool RunParallel(const std::vector<std::vector<std::string>>& commands, int jobs, std::vector<int>* exit_codes,
                 std::string* error) {
  // Empty commands, and those not reached after a failed start, keep this -1.
  exit_codes->assign(commands.size(), -1);
  if (jobs < 1) jobs = 1;
  std::map<pid_t, size_t> running;
  bool ok = true;
  size_t next = 0;
  auto wait_one = [&] {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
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
    // With jobs = 2 and three commands, two start at once and the third waits until wait_one
    // erases a finished one.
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
      // No PATH search happens here, so argv[0] must be a path; the error comes back as the
      // result, not in errno.
      const int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
      if (rc != 0) {
        *error = "cannot start " + cmd[0] + ": " + std::strerror(rc);
        // Stops further starts, while the outer loop still reaps the children already running.
        ok = false;
        break;
      }
      running[pid] = next++;
    }
    // After a failed start `next` stays below the size, so without this the loop would not end.
    if (running.empty()) break;
    wait_one();
  }
  return ok;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int CoreCount() {
  // The cores this process may run on (a phone's big cores, a container's share, `taskset`), not
  // every core the machine has: a pool sized past them only queues its threads behind each other.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}

}  // namespace bombard::platform
