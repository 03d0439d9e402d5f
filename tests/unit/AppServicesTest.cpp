// The app services' pure rules: which addresses may be opened, and when the network counts as reachable.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/services/AppServices.h"
#include "platform/services/NetworkProbe.h"

namespace bombard::platform {
namespace {

TEST(AppServices, OnlyWebAddressesAreOpened) {
  // The scheme matches in any letter case and something must follow the slashes. A space inside
  // the address passes, but one in front does not, and a control character such as a newline or
  // 0x7f refuses the whole address.
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://bombard.example.org/community", true}, {"http://a", true}, {"HtTpS://A.b/c?d=e f", true},
      {"https://", false}, {"http:/x", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"--help", false}, {"-https://x", false}, {" https://x", false}, {"", false}, {"ftp://x", false},
      {"https://x\nforged", false}, {"https://x\x7f", false}, {"httpsx://y", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AppServices::IsWebAddress(c.url), c.web) << c.url;

  AppServices app;
  // A refused address must leave LastUrl at the last accepted one. The log writes its newline as a
  // question mark, so one refused address cannot pass for two log lines.
  EXPECT_TRUE(app.OpenUrl("https://ok.example"));
  EXPECT_FALSE(app.OpenUrl("https://x\nforged line"));
  EXPECT_EQ(app.LastUrl(), "https://ok.example");
  ASSERT_FALSE(app.LogLines().empty());
  EXPECT_EQ(app.LogLines().back(), "refused to open \"https://x?forged line\": only http and https addresses are opened");
}

TEST(NetworkProbe, ReachableNeedsAnUpRunningNonLoopbackAddress) {
  // link_local defaults to false, so only the cases that turn on it need to name it.
  auto iface = [](bool up, bool running, bool loopback, int family, bool link_local = false) {
    NetworkInterface i;
    i.up = up, i.running = running, i.loopback = loopback, i.family = family, i.link_local = link_local;
    return i;
  };
  EXPECT_FALSE(AnyReachable({}));
  EXPECT_FALSE(AnyReachable({iface(true, true, true, AF_INET), iface(true, true, true, AF_INET6)}));
  EXPECT_FALSE(AnyReachable({iface(false, false, false, AF_INET)}));   // down
  EXPECT_FALSE(AnyReachable({iface(true, false, false, AF_INET)}));    // no carrier
  EXPECT_FALSE(AnyReachable({iface(true, true, false, AF_INET6, true)}));  // link-local only
  EXPECT_FALSE(AnyReachable({iface(true, true, false, 17 /* AF_PACKET: no address */)}));
  // One usable address is enough; the loopback beside it does not spoil the answer.
  EXPECT_TRUE(AnyReachable({iface(true, true, true, AF_INET), iface(true, true, false, AF_INET)}));
  EXPECT_TRUE(AnyReachable({iface(true, true, false, AF_INET6, false)}));
}

TEST(NetworkProbe, AnswersFromTheSystemWithoutBlockingTheReader) {
  NetworkProbe probe(0.05);
  // Waits at most 200 times 5 ms, about one second, for the first answer, and stops as soon as it
  // is there.
  for (int i = 0; i < 200 && !probe.Answered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(probe.Answered());
  // Compared with a fresh reading instead of a fixed value, so the test holds on machines with and
  // without a network, provided the interfaces do not change between the two readings.
  EXPECT_EQ(probe.Reachable(), AnyReachable(ReadInterfaces()));
}

}  // namespace
}  // namespace bombard::platform
