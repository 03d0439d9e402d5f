/*
 * Polls the interface list on a background thread and publishes the verdict through two atomics.
 * Each round of Run reads the interfaces, judges them with AnyReachable and sleeps for the period.
 * The mutex guards only the stop flag, which the destructor sets before joining.
 */
#include "platform/services/NetworkProbe.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>

namespace bombard::platform {

bool AnyReachable(const std::vector<NetworkInterface>& interfaces) {
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || !i.running || i.loopback) continue;
    if (i.family == AF_INET || (i.family == AF_INET6 && !i.link_local)) return true;
  }
  return false;
}

std::vector<NetworkInterface> ReadInterfaces() {
  std::vector<NetworkInterface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    NetworkInterface i;
    i.name = a->ifa_name ? a->ifa_name : "";
    i.up = (a->ifa_flags & IFF_UP) != 0;
    i.running = (a->ifa_flags & IFF_RUNNING) != 0;
    i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    i.family = a->ifa_addr->sa_family;
    if (i.family == AF_INET6) {
      const auto* six = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      i.link_local = IN6_IS_ADDR_LINKLOCAL(&six->sin6_addr);
    }
    out.push_back(i);
  }
  freeifaddrs(list);
  return out;
}

NetworkProbe::NetworkProbe(double period_seconds) : period_(period_seconds), thread_([this] { Run(); }) {}

NetworkProbe::~NetworkProbe() {
  {
    // Set under the mutex, so the stop cannot slip in between Run's check of the flag and its
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void NetworkProbe::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    // Unlocked during the system query, so readers of the flag are not held up by it.
    lock.unlock();
    reachable_.store(AnyReachable(ReadInterfaces()), std::memory_order_relaxed);
    // Stored second with release order: whoever sees Answered() true also sees that first verdict.
    answered_.store(true, std::memory_order_release);
    lock.lock();
    wake_.wait_for(lock, std::chrono::duration<double>(period_), [this] { return stop_; });
  }
}

}  // namespace bombard::platform
