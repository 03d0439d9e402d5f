#include "platform/services/VideoAdService.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace bombard::platform {

using Clock = std::chrono::steady_clock;

const char* VideoAdService::EventName(Event e) {
  switch (e) {
    case Event::Loaded: return "loaded";
    case Event::Failed: return "failed";
    case Event::Opening: return "opening";
    case Event::Started: return "started";
    case Event::Rewarded: return "rewarded";
    case Event::Closed: return "closed";
    case Event::LeftApp: return "left app";
  }
  return "?";
}

// --- RewardedVideo ---

void RewardedVideo::Load(const VideoRequest& request, const std::string& unit_id) {
  VideoAdService& s = *service_;
  s.last_unit_ = unit_id;
  s.last_devices_ = request.test_devices;
  ++s.requests_;
  s.Post({VideoAdService::Kind::Load, s.fill_rate_});
}

void RewardedVideo::Show() {
  if (!loaded_) return;
  loaded_ = false;  // a shown video is used up
  service_->Post({VideoAdService::Kind::Show});
}

void RewardedVideo::ClearHandlers() {
  on_loaded = nullptr;
  on_failed = nullptr;
  on_opening = nullptr;
  on_started = nullptr;
  on_rewarded = nullptr;
  on_closed = nullptr;
  on_left_app = nullptr;
}

// --- VideoAdService ---

VideoAdService::VideoAdService(AdSettings settings, bool settle)
    : settings_(std::move(settings)), settle_(settle), video_(this), fill_rate_(settings_.fill_rate) {
  thread_ = std::thread([this] { Run(); });
}

VideoAdService::~VideoAdService() {
  Post({Kind::Stop});
  thread_.join();
}

void VideoAdService::Init(const std::string& app_id) {
  if (app_id_.empty()) app_id_ = app_id.empty() ? std::string("-") : app_id;
}

void VideoAdService::Post(Command c) {
  ++asked_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(c);
    ++posted_;
  }
  if (c.kind != Kind::Tick) settle_pending_ = true;
  wake_.notify_one();
}

void VideoAdService::Earn() { Post({Kind::Earn}); }
void VideoAdService::Close() { Post({Kind::Close}); }
void VideoAdService::Leave() { Post({Kind::Leave}); }
void VideoAdService::SetFillRate(double rate) { fill_rate_ = std::clamp(rate, 0.0, 1.0); }

std::string VideoAdService::LastDevices() const {
  std::string out;
  for (size_t i = 0; i < last_devices_.size(); ++i) out += (i ? "," : "") + last_devices_[i];
  return out;
}

void VideoAdService::DeliverEvents(bool complete_loads) {
  if (settle_ && settle_pending_ && complete_loads) {
    // Loads asked for before this frame complete now, with the fill rate of this moment. A frame
    // that asked nothing of the service has nothing to settle, and skips the round trip.
    settle_pending_ = false;
    Post({Kind::Tick, fill_rate_});
  }
  // What the game thread asked since the last frame is handled at once by the service thread (a
  // load only sets its timer), so waiting for it costs microseconds and makes the player's earn,
  // close and leave arrive on the very next frame. Nothing asked: no lock at all.
  if (asked_ != settled_) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return handled_ == posted_; });
    settled_ = asked_;
  }
  if (!events_.TakeAll(&delivering_)) return;
  for (Event e : delivering_) {
    RewardedVideo& v = video_;
    switch (e) {
      case Event::Loaded:
        v.loaded_ = true;
        if (v.on_loaded) v.on_loaded();
        break;
      case Event::Failed:
        v.loaded_ = false;
        if (v.on_failed) v.on_failed("no video to show");
        break;
      case Event::Opening:
        v.showing_ = true;
        if (v.on_opening) v.on_opening();
        break;
      case Event::Started:
        if (v.on_started) v.on_started();
        break;
      case Event::Rewarded:
        if (v.on_rewarded) v.on_rewarded({"reward", 1});
        break;
      case Event::Closed:
        v.showing_ = false;
        if (v.on_closed) v.on_closed();
        break;
      case Event::LeftApp:
        if (v.on_left_app) v.on_left_app();
        break;
    }
  }
}

// The service thread: owns the video's real state and raises the events.
void VideoAdService::Run() {
  std::mt19937 rng(settle_ ? 1u : std::random_device{}());
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  bool loading = false;
  Clock::time_point load_due{};
  double load_fill = 1;
  bool ready = false, showing = false, earned = false;

  auto complete_load = [&] {
    loading = false;
    // A fill rate of 1 always finds a video and 0 never; between them the draw decides.
    const bool found = load_fill >= 1 || (load_fill > 0 && draw(rng) < load_fill);
    ready = found;
    events_.Push(found ? Event::Loaded : Event::Failed);
  };

  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (commands_.empty()) {
      if (loading && !settle_) wake_.wait_until(lock, load_due);
      else wake_.wait(lock);
    }
    if (loading && !settle_ && Clock::now() >= load_due) complete_load();
    while (!commands_.empty()) {
      const Command c = commands_.front();
      commands_.pop_front();
      switch (c.kind) {
        case Kind::Stop:
          ++handled_;
          idle_.notify_all();
          return;
        case Kind::Load: {
          // A new request replaces one still loading; a loaded video is replaced when it completes.
          load_fill = c.fill;
          loading = true;
          if (settle_) break;  // completes on the next delivery's tick
          load_due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(settings_.load_seconds));
          if (settings_.load_seconds <= 0) complete_load();
          break;
        }
        case Kind::Tick:
          if (loading) {
            load_fill = c.fill;
            complete_load();
          }
          break;
        case Kind::Show:
          if (ready && !showing) {
            ready = false;
            showing = true;
            earned = false;
            events_.Push(Event::Opening);
            events_.Push(Event::Started);
          }
          break;
        case Kind::Earn:
          if (showing && !earned) {
            earned = true;
            events_.Push(Event::Rewarded);
          }
          break;
        case Kind::Close:
          if (showing) {
            showing = false;
            events_.Push(Event::Closed);
          }
          break;
        case Kind::Leave:
          if (showing) events_.Push(Event::LeftApp);
          break;
      }
      ++handled_;
      idle_.notify_all();
    }
  }
}

}  // namespace bombard::platform
