/*
 * Launches the desktop's URL opener as child processes and keeps their pids until a non-blocking
 * sweep collects them.
 */
#include "frontend/DesktopServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

extern char** environ;

namespace bombard::frontend {

DesktopServices::~DesktopServices() { Reap(); }

void DesktopServices::OpenUrl(const std::string& url) {
  last_url_ = url;
  if (url.empty()) return;
  // argv needs mutable char pointers, hence local copies; they only have to last through the spawn
  // call.
  std::string program = "xdg-open", address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
  else Log("cannot open " + url + ": xdg-open is not available");
}

void DesktopServices::Log(const std::string& line) {
  AppServices::Log(line);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
}

void DesktopServices::Reap() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t pid) {
                                   int status = 0;
                                   // With WNOHANG, 0 means still running, so the pid stays; a
                                   // collected child returns its pid and an error -1, and both
                                   // leave the list.
                                   return waitpid(pid, &status, WNOHANG) != 0;
                                 }),
                  children_.end());
}

}  // namespace bombard::frontend
