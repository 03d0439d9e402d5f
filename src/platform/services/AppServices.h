#pragma once
// App services: scene loading by name, quitting, opening a web address, network reachability, the
// screen-sleep time-out, the frame-rate target, the platform log and the operator's settings.
#include <string>
#include <vector>

#include "platform/services/OperatorSettings.h"

namespace bombard::platform {

class AppServices {
 public:
  virtual ~AppServices() = default;

  // Asks for the scene `name` to be loaded at the end of this frame.
  void LoadScene(const std::string& name) { pending_scene_ = name; }
  const std::string& PendingScene() const { return pending_scene_; }
  void ClearPendingScene() { pending_scene_.clear(); }

  // Ends the application after this frame (the store is committed first).
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Opens `url` in the platform's browser without a shell, when it is a web address (see
  // IsWebAddress); anything else is refused and logged. True when it was handed on.
  bool OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
      Log("refused to open \"" + Printable(url) + "\": only http and https addresses are opened");
      return false;
    }
    last_url_ = url;
    Launch(url);
    return true;
  }
  // The last address opened, empty before any.
  const std::string& LastUrl() const { return last_url_; }
  // An http:// or https:// address (scheme in any case) with something after the scheme and no
  // control character anywhere (the address goes to the browser as one argument, spaces and all).
  static bool IsWebAddress(const std::string& url) {
    auto starts = [&](const char* scheme) {
      size_t n = 0;
      for (; scheme[n]; ++n)
        if (n >= url.size() || (url[n] | 0x20) != scheme[n]) return false;
      return url.size() > n;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (unsigned char c : url)
      if (c < 0x20 || c == 0x7f) return false;
    return true;
  }

  bool NetworkReachable() const { return network_; }
  void SetNetworkReachable(bool on) { network_ = on; }

  // Asks for a screen of w x h pixels, full screen or not. The desktop shows the scene on a w x h
  // canvas in a full-screen-desktop window (the display mode is never changed); 0 x 0 is the
  // game's own portrait canvas. Loading a scene drops the request.
  void SetResolution(int w, int h, bool full_screen) { resolution_ = {w, h, full_screen}; }
  struct Resolution {
    int w = 0, h = 0;
    bool full_screen = false;
  };
  const Resolution& RequestedResolution() const { return resolution_; }

  static constexpr int kNeverSleep = -1;
  void SetSleepTimeout(int seconds) { sleep_timeout_ = seconds; }
  int SleepTimeout() const { return sleep_timeout_; }
  void SetTargetFrameRate(int fps) { target_fps_ = fps; }
  int TargetFrameRate() const { return target_fps_; }

  // The operator's settings (coupon codes, the community page, the advertising service's ids).
  const OperatorSettings& settings() const { return settings_; }
  OperatorSettings& settings() { return settings_; }

  // The platform log: one line per entry.
  virtual void Log(const std::string& line) { log_.push_back(line); }
  const std::vector<std::string>& LogLines() const { return log_; }

 protected:
  // Hands a checked web address to the browser. The headless form only records it.
  virtual void Launch(const std::string& url) { (void)url; }
  // `text` with control characters shown as '?', for a log line.
  static std::string Printable(std::string text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
  }

 private:
  std::string last_url_;
  std::string pending_scene_;
  Resolution resolution_;
  bool quit_ = false;
  bool network_ = true;
  int sleep_timeout_ = 0;
  int target_fps_ = 60;
  std::vector<std::string> log_;
  OperatorSettings settings_;
};

}  // namespace bombard::platform
