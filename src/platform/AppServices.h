#pragma once
// App services: scene loading by name, quitting, opening a web address, network reachability, the
// screen-sleep time-out, the frame-rate target, the platform log and the operator's settings.
#include <string>
#include <vector>

#include "platform/OperatorSettings.h"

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

  // Opens `url` in the platform's browser without a shell. The headless form only records it.
  virtual void OpenUrl(const std::string& url) { last_url_ = url; }
  const std::string& LastUrl() const { return last_url_; }

  bool NetworkReachable() const { return network_; }
  void SetNetworkReachable(bool on) { network_ = on; }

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
  std::string last_url_;

 private:
  std::string pending_scene_;
  bool quit_ = false;
  bool network_ = true;
  int sleep_timeout_ = 0;
  int target_fps_ = 60;
  std::vector<std::string> log_;
  OperatorSettings settings_;
};

}  // namespace bombard::platform
