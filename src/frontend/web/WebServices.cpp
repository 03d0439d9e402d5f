// App services in a browser page: web addresses open in a new tab, the log goes to the browser's
// console, the network is reachable while the browser says it is online, and the fonts with
// every character come when first needed.
#include <emscripten.h>

#include <cstdio>

#include "frontend/WindowServices.h"

namespace bombard::frontend {
namespace {

class WebServices : public WindowServices {
 public:
  void Log(const std::string& line) override {
    AppServices::Log(line);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  }
  // The page keeps no log file: its lines are in the browser's console.
  bool SetLogFile(const std::string& path, std::string* error, const std::vector<std::string>& = {}) override {
    *error = "a browser page keeps no log file (" + path + "): the log is in the browser's console";
    return false;
  }
  // The page asks for the Screen Wake Lock where the browser has one.
  void KeepScreenAwake(bool on) override {
    EM_ASM({ if (Module.bombardKeepAwake) Module.bombardKeepAwake(!!$0); }, on ? 1 : 0);
  }
  // The page's fonts hold the game's own characters; the whole ones (every Hangul syllable a
  // player may type) come from the server when a text first needs them.
  std::string WholeFontFolder() const override { return "/fonts/whole"; }
  bool WholeFontsReady() override {
    return EM_ASM_INT({ return Module.bombardWholeFonts ? Module.bombardWholeFonts() : 0; }) != 0;
  }
  // The page's own text field takes the phone's keyboard and its input method while a field of
  // the game is edited, and hands what is typed to the game (bombard_text).
  void ShowTextInput(bool on, int x, int y, int w, int h) override {
    EM_ASM({ if (Module.bombardTextInput) Module.bombardTextInput(!!$0, $1, $2, $3, $4); }, on ? 1 : 0, x, y, w, h);
  }
  void Reap() override { SetNetworkReachable(EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0); }

 protected:
  // A new tab, with no way back to the game's page from it. A blocked pop-up is logged.
  void Launch(const std::string& url) override {
    const int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") !== null ? 1 : 0; },
                                  url.c_str());
    if (!opened) Log("the browser did not open " + Printable(url) + " (a blocked pop-up?)");
  }
};

}  // namespace

std::unique_ptr<WindowServices> MakeWindowServices() { return std::make_unique<WebServices>(); }

}  // namespace bombard::frontend
