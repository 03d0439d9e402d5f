/*
 * Starts browser launchers as child processes, writes the log and passes network and screen saver
 * state between the system and the game. Launch leaves process ids in children_, which Reap polls
 * without blocking. SetLogFile hands an open stream to log_file_; Log writes to it until another
 * replaces it or the destructor closes it.
 */
#include "frontend/desktop/DesktopServices.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/store/StoreFiles.h"

extern char** environ;

namespace bombard::frontend {

std::unique_ptr<WindowServices> MakeWindowServices() { return std::make_unique<DesktopServices>(); }

DesktopServices::DesktopServices() : probe_(std::make_unique<platform::NetworkProbe>()) {}

DesktopServices::~DesktopServices() {
  Reap();
  if (log_file_) std::fclose(log_file_);
}

std::string DesktopServices::DefaultLogPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is passed over: "state" falls through to HOME, while "/s" gives
  // "/s/bombard/bombard.log".
  if (state && state[0] == '/') return std::string(state) + "/bombard/bombard.log";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/state/bombard/bombard.log";
  return "";
}

bool DesktopServices::SetLogFile(const std::string& path, std::string* error, const std::vector<std::string>& guarded) {
  std::error_code ec;
  const std::filesystem::path p(path);
  // A failure here is not reported by itself; it shows when the open below fails.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string cause;
  const int fd = platform::OpenOutputFile(path, guarded, platform::OutputMode::Append, &cause);
  std::FILE* f = fd >= 0 ? fdopen(fd, "a") : nullptr;
  if (!f) {
    // fdopen takes ownership of the descriptor only on success, so after a failure it is still
    // ours to close.
    if (fd >= 0) ::close(fd);
    *error = "cannot write the log file " + path + ": " + (cause.empty() ? std::strerror(errno) : cause);
    return false;
  }
  // The old stream is closed only once the new one is open, so a failed call leaves logging as it
  // was.
  if (log_file_) std::fclose(log_file_);
  log_file_ = f;
  return true;
}

void DesktopServices::Launch(const std::string& url) {
  // gio ends its options with "--"; xdg-open takes none, and a checked address starts with its
  // scheme, so it is never read as one.
  std::string address = url;
  // argv needs writable char pointers, hence local copies that outlive the spawn call.
  std::string gio[] = {"gio", "open", "--"}, xdg[] = {"xdg-open"};
  char* with_gio[] = {gio[0].data(), gio[1].data(), gio[2].data(), address.data(), nullptr};
  char* with_xdg[] = {xdg[0].data(), address.data(), nullptr};
  for (char** argv : {with_gio, with_xdg}) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) {
      children_.push_back(pid);
      return;
    }
  }
  Log("cannot open " + Printable(url) + ": neither gio nor xdg-open is available");
}

void DesktopServices::Log(const std::string& line) {
  AppServices::Log(line);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  if (log_file_) {
    std::fprintf(log_file_, "%s\n", line.c_str());
    // Flushed per line, so lines already logged survive a crash of the process.
    std::fflush(log_file_);
  }
}

void DesktopServices::KeepScreenAwake(bool on) {
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void DesktopServices::Reap() {
  if (probe_->Answered()) SetNetworkReachable(probe_->Reachable());
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t pid) {
                                   int status = 0;
                                   // WNOHANG gives 0 while the child runs, its pid once collected
                                   // and -1 on error; the last two both drop the entry.
                                   return waitpid(pid, &status, WNOHANG) != 0;
                                 }),
                  children_.end());
}

}  // namespace bombard::frontend
