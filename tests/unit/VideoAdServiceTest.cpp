// The advertising service's hand-off between its thread and the game thread: events raised on the
// service thread reach the handlers on the game thread, in order, none lost, none twice. Also run
// under ThreadSanitizer (-DBOMBARD_TSAN=ON).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/VideoAdService.h"
#include "platform/services/EventQueue.h"

namespace bombard::platform {
namespace {

TEST(EventQueue, EverythingPushedOnAnotherThreadIsTakenOnceInOrder) {
  constexpr int kEvents = 200000;
  EventQueue<int> queue;
  std::thread producer([&] {
    for (int i = 0; i < kEvents; ++i) queue.Push(i);
  });
  std::vector<int> batch, got;
  while (int(got.size()) < kEvents)
    if (queue.TakeAll(&batch)) got.insert(got.end(), batch.begin(), batch.end());
  producer.join();
  EXPECT_FALSE(queue.TakeAll(&batch));
  ASSERT_EQ(int(got.size()), kEvents);
  for (int i = 0; i < kEvents; ++i) ASSERT_EQ(got[size_t(i)], i) << "lost, repeated or out of order";
}

// Records every event with the thread it arrived on.
struct Recorder {
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void Attach(RewardedVideo& v) {
    auto note = [this](const char* what) {
      events.push_back(what);
      threads.push_back(std::this_thread::get_id());
    };
    v.on_loaded = [note] { note("loaded"); };
    v.on_failed = [note](const std::string&) { note("failed"); };
    v.on_opening = [note] { note("opening"); };
    v.on_started = [note] { note("started"); };
    v.on_rewarded = [note](const VideoReward&) { note("rewarded"); };
    v.on_closed = [note] { note("closed"); };
    v.on_left_app = [note] { note("left"); };
  }
};

// Delivers until `done` or a few seconds have passed, as frames would.
bool DeliverUntil(VideoAdService& s, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    s.DeliverEvents();
    std::this_thread::yield();
  }
  return done();
}

TEST(VideoAdService, EventsOfManyShowingsArriveOnTheGameThreadInOrderOnce) {
  VideoAdService service(AdSettings{1.0, 0.0, 1.0});
  service.Init("app");
  RewardedVideo& video = service.Video();
  Recorder r;
  r.Attach(video);
  constexpr int kShowings = 300;
  std::vector<std::string> want;
  for (int i = 0; i < kShowings; ++i) {
    video.Load(VideoRequest{}, "unit");
    ASSERT_TRUE(DeliverUntil(service, [&] { return video.IsLoaded(); })) << "showing " << i;
    video.Show();
    EXPECT_FALSE(video.IsLoaded()) << "a shown video is used up at once";
    service.Earn();
    service.Earn();  // the second finish of the same showing raises nothing
    if (i % 3 == 0) service.Leave();
    service.Close();
    service.Earn();  // nothing shows any more
    ASSERT_TRUE(DeliverUntil(service, [&] { return !r.events.empty() && r.events.back() == "closed"; }));
    EXPECT_FALSE(video.Showing());
    want.insert(want.end(), {"loaded", "opening", "started", "rewarded"});
    if (i % 3 == 0) want.push_back("left");
    want.push_back("closed");
  }
  EXPECT_EQ(r.events, want);
  for (std::thread::id t : r.threads) ASSERT_EQ(t, std::this_thread::get_id()) << "a handler ran off the game thread";
}

TEST(VideoAdService, SettledLoadsCompleteOnTheNextDeliveryAtTheFillOfThatMoment) {
  VideoAdService service(AdSettings{}, /*settle=*/true);
  Recorder r;
  r.Attach(service.Video());
  VideoRequest request;
  request.test_devices = {"SIMULATOR", "PHONE"};
  service.Video().Load(request, "unit-a");
  EXPECT_EQ(service.LastUnit(), "unit-a");
  EXPECT_EQ(service.LastDevices(), "SIMULATOR,PHONE");
  EXPECT_TRUE(r.events.empty());
  service.SetFillRate(0);
  service.DeliverEvents();
  EXPECT_EQ(r.events, std::vector<std::string>{"failed"});
  service.DeliverEvents();  // no load asked for: nothing more
  EXPECT_EQ(r.events.size(), 1u);
  service.Video().Load(VideoRequest{}, "unit-b");
  service.SetFillRate(1);
  service.DeliverEvents();
  EXPECT_EQ(r.events.back(), "loaded");
  EXPECT_EQ(service.LastDevices(), "");
  // A show with nothing loaded does nothing.
  service.Video().Show();
  service.DeliverEvents();
  service.Video().Show();
  service.DeliverEvents();
  EXPECT_EQ(r.events, (std::vector<std::string>{"failed", "loaded", "opening", "started"}));
}

TEST(VideoAdService, ClosingWithALoadPendingEndsTheThreadAtOnce) {
  const auto t0 = std::chrono::steady_clock::now();
  {
    VideoAdService service(AdSettings{1.0, 60.0, 5.0});
    service.Video().Load(VideoRequest{}, "slow");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

}  // namespace
}  // namespace bombard::platform
