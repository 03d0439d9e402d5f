#pragma once
// App services on a desktop: the browser through xdg-open (no shell), the log on standard error.
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/AppServices.h"

namespace bombard::frontend {

class DesktopServices : public platform::AppServices {
 public:
  ~DesktopServices() override;
  // Starts `xdg-open URL` as a child process; the address is passed as one argument, never parsed.
  void OpenUrl(const std::string& url) override;
  // Keeps the line (for the game) and writes it to standard error.
  void Log(const std::string& line) override;
  // Collects browser launchers that have finished. Call once per frame.
  void Reap();
  void set_echo(bool on) { echo_ = on; }

 private:
  std::vector<pid_t> children_;
  bool echo_ = true;
};

}  // namespace bombard::frontend
