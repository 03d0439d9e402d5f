#pragma once
// App services on a desktop: the browser through a launcher process (no shell), the log on standard
// error, network reachability from the system's interfaces.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "frontend/WindowServices.h"
#include "platform/services/NetworkProbe.h"

namespace bombard::frontend {

class DesktopServices : public WindowServices {
 public:
  DesktopServices();
  ~DesktopServices() override;
  // Keeps the line (for the game), writes it to standard error and appends it to the log file.
  void Log(const std::string& line) override;
  // Appends every later log line to `path` (its folder is made). False with `error` when it cannot
  // be opened, or when it is a file of one of the `guarded` stores.
  bool SetLogFile(const std::string& path, std::string* error, const std::vector<std::string>& guarded = {}) override;
  // The log file in the user's state folder: $XDG_STATE_HOME/bombard/bombard.log, by default
  // ~/.local/state/bombard/bombard.log; empty when neither is known.
  static std::string DefaultLogPath();
  // Collects browser launchers that have finished and takes the network probe's last answer.
  // Call once per frame.
  void Reap() override;
  // SDL's screen saver off while the game keeps the screen on.
  void KeepScreenAwake(bool on) override;

 protected:
  // Starts `gio open -- URL`, or `xdg-open URL` where gio is missing, as a child process with an
  // argument vector; the address is one argument and never reaches a shell.
  void Launch(const std::string& url) override;

 private:
  std::unique_ptr<platform::NetworkProbe> probe_;
  std::vector<pid_t> children_;
  std::FILE* log_file_ = nullptr;
};

}  // namespace bombard::frontend
