#pragma once
// The rewarded-video advertising service. The desktop has no ad network, so this is our own: a
// service thread fills load requests after a short delay at a configured fill rate and plays the
// player's side of a shown video (earned, dismissed, left the app). Every event it raises goes
// through a queue that the game thread drains in the input phase of the next frame, so no handler
// ever runs off the game thread.
//
// Game side (game thread only): Init once, take the one RewardedVideo, set its handlers, Load, ask
// IsLoaded, Show. Player side (the window's video overlay, the scenario runner): Earn, Close, Leave.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/EventQueue.h"

namespace bombard::platform {

// How the service behaves (the operator's settings ad_fill_rate, ad_load_seconds, ad_video_seconds
// fill it; the identifiers the game passes in come from the same settings).
struct AdSettings {
  double fill_rate = 1.0;      // share of loads that find a video, 0..1
  double load_seconds = 0.5;   // delay until a load completes
  double video_seconds = 5.0;  // length of a shown video in the window
};

// A load request: the default one names no test devices.
struct VideoRequest {
  std::vector<std::string> test_devices;
};

// What a rewarded event carries. The game decides its reward itself and ignores it.
struct VideoReward {
  std::string kind;
  double amount = 0;
};

// The service's one rewarded-video object and its seven events. Game thread only.
class RewardedVideo {
 public:
  std::function<void()> on_loaded;
  std::function<void(const std::string& error)> on_failed;
  std::function<void()> on_opening;
  std::function<void()> on_started;
  std::function<void(const VideoReward& reward)> on_rewarded;
  std::function<void()> on_closed;
  std::function<void()> on_left_app;

  // Asks for a video for `unit_id`; completion arrives as the loaded or the failed event.
  void Load(const VideoRequest& request, const std::string& unit_id);
  // Whether a video is loaded and not yet shown, as of the events delivered so far.
  bool IsLoaded() const { return loaded_; }
  // Shows the loaded video (opening and started follow); does nothing when none is loaded.
  void Show();
  // Whether a shown video has not been closed yet, as of the events delivered so far.
  bool Showing() const { return showing_; }
  // Drops every handler (their owner is going away).
  void ClearHandlers();

 private:
  friend class VideoAdService;
  explicit RewardedVideo(class VideoAdService* service) : service_(service) {}
  VideoAdService* service_;
  bool loaded_ = false;
  bool showing_ = false;
};

class VideoAdService {
 public:
  enum class Event : uint8_t { Loaded, Failed, Opening, Started, Rewarded, Closed, LeftApp };
  static const char* EventName(Event e);

  // Starts the service thread. With `settle`, each delivery first has the thread complete the loads
  // asked for so far (at the fill rate of that moment) and waits until it has handled everything:
  // a load completes on the frame after the request, whatever the machine's speed (headless runs).
  explicit VideoAdService(AdSettings settings, bool settle = false);
  ~VideoAdService();
  VideoAdService(const VideoAdService&) = delete;
  VideoAdService& operator=(const VideoAdService&) = delete;

  // --- Game side ---
  // Initialises the service with the application id. Call once before anything else; again is harmless.
  void Init(const std::string& app_id);
  bool Initialised() const { return !app_id_.empty(); }
  const std::string& AppId() const { return app_id_; }
  // The one rewarded-video object; the same for every load and show.
  RewardedVideo& Video() { return video_; }
  const AdSettings& settings() const { return settings_; }

  // Engine side, once per frame in the input phase: hands the waiting events to the handlers, in
  // the order the service raised them. What the game side and the player side asked before it has
  // been handled by then (a load's delay aside).
  // `complete_loads` false: hands over what waits without completing a settled load (the scenario
  // runner's between-frames delivery; loads still complete on the next frame).
  void DeliverEvents(bool complete_loads = true);

  // --- Player side (any time on the game thread) ---
  // The player watched the shown video to its end: the rewarded event, at most once per showing.
  void Earn();
  // The player dismissed the shown video: the closed event.
  void Close();
  // The player left the application from the shown video.
  void Leave();
  // Share of the loads that find a video (0..1): of those asked for from now on, and when settling,
  // of those that complete from now on.
  void SetFillRate(double rate);

  // --- For checks ---
  const std::string& LastUnit() const { return last_unit_; }
  // The test devices of the last request, comma-separated; empty for a default request.
  std::string LastDevices() const;
  uint64_t Requests() const { return requests_; }

 private:
  friend class RewardedVideo;
  enum class Kind : uint8_t { Load, Show, Earn, Close, Leave, Tick, Stop };
  struct Command {
    Kind kind;
    double fill = 1;
  };
  void Post(Command c);
  void Run();

  AdSettings settings_;
  bool settle_;
  std::string app_id_;
  RewardedVideo video_;
  std::string last_unit_;
  std::vector<std::string> last_devices_;
  uint64_t requests_ = 0;
  double fill_rate_;
  EventQueue<Event> events_;
  std::vector<Event> delivering_;
  uint64_t asked_ = 0, settled_ = 0;  // game thread: commands posted, and posted as of the last wait

  // Shared with the service thread.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Command> commands_;
  uint64_t posted_ = 0, handled_ = 0;
  bool settle_pending_ = false;  // game thread: something was asked since the last settled frame
  std::thread thread_;
};

}  // namespace bombard::platform
