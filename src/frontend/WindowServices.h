#pragma once
// The app services a platform gives the game's window: the log (and its file), opening a web
// address, network reachability. Each platform folder (desktop/, web/) defines MakeWindowServices.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AppServices.h"

namespace bombard::frontend {

class WindowServices : public platform::AppServices {
 public:
  // Appends every later log line to `path`. False with `error` when it cannot be opened, or when it
  // is a file of one of the `guarded` stores.
  virtual bool SetLogFile(const std::string& path, std::string* error, const std::vector<std::string>& guarded = {}) = 0;
  // Once per frame: takes the network's last answer and tidies up what opening addresses left.
  virtual void Reap() = 0;
  // The screen stays on (true) or may sleep again as the system decides (false).
  virtual void KeepScreenAwake(bool on) = 0;
  // The folder of faces with every character, where the window's own fonts hold only the game's
  // characters (the page's are cut down so), else empty; and whether their files are there yet,
  // the first call asking for them.
  virtual std::string WholeFontFolder() const { return ""; }
  virtual bool WholeFontsReady() { return false; }
  // A field is being edited (`on`, its box in the window's pixels) or no longer: where the
  // platform's own text input must follow the game's (the page's phone keyboard). The desktop's
  // SDL window takes typing and its input method as it is.
  virtual void ShowTextInput(bool on, int x, int y, int w, int h) { (void)on, (void)x, (void)y, (void)w, (void)h; }
  // Whether log lines are also written to standard error (or the browser's console).
  void set_echo(bool on) { echo_ = on; }

 protected:
  bool echo_ = true;
};

// This platform's services.
std::unique_ptr<WindowServices> MakeWindowServices();

}  // namespace bombard::frontend
