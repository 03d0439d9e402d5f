#pragma once
// Network reachability as the operating system reports it, without sending anything: reachable
// while an interface other than loopback is up, running and holds an address. A thread of its own
// asks the system every few seconds; the game reads the cached answer, never waiting.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bombard::platform {

struct NetworkInterface {
  std::string name;
  bool up = false, running = false, loopback = false;
  int family = 0;               // AF_INET or AF_INET6 (others carry no address for this purpose)
  bool link_local = false;      // an IPv6 fe80:: address, which every interface has without a network
};

// Whether any of `interfaces` makes the network reachable (pure; the rule above).
bool AnyReachable(const std::vector<NetworkInterface>& interfaces);
// The system's interfaces with their addresses, one entry per address. Empty when they cannot be read.
std::vector<NetworkInterface> ReadInterfaces();

class NetworkProbe {
 public:
  // Starts the probing thread; the first answer arrives within milliseconds. Until then the network
  // counts as reachable, so that no notice flashes up at start.
  explicit NetworkProbe(double period_seconds = 2.0);
  ~NetworkProbe();
  NetworkProbe(const NetworkProbe&) = delete;
  NetworkProbe& operator=(const NetworkProbe&) = delete;

  // The last answer; cheap, any thread.
  bool Reachable() const { return reachable_.load(std::memory_order_relaxed); }
  // Whether at least one answer has come in.
  bool Answered() const { return answered_.load(std::memory_order_acquire); }

 private:
  void Run();
  double period_;
  std::atomic<bool> reachable_{true};
  std::atomic<bool> answered_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace bombard::platform
