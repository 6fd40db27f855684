// Application information on the desktop: the version from the build, the store identifier,
// URLs through the desktop's opener, reachability from the network interfaces (read again
// when the kernel reports a change of links or addresses, which also wakes the frame loop).
#include "platform/app_info.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/desktop/app_info/app_info_shared.h"
#include "platform/desktop/app_info/network_interfaces.h"
#include "platform/desktop/app_info/network_watch.h"
#include "platform/desktop/app_info/url_opening.h"
#include "platform/engine/engine_core.h"
#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::appinfo {
namespace {

using detail::reachabilityOverride;

// Without a watch (no netlink socket) the interfaces are read at most this often.
constexpr std::chrono::seconds kUnwatchedRereadPeriod{5};

struct Interfaces {
  std::atomic<bool> stale{true};
  Reachability last = Reachability::NotReachable;
  std::chrono::steady_clock::time_point readAt;
  std::unique_ptr<desktop::NetworkWatch> watch;
};

Interfaces& interfaces() {
  static Interfaces cached;
  return cached;
}

Reachability machineReachability() {
  Interfaces& cached = interfaces();
  if (!cached.watch) {
    mainthread::isMainThread();  // the queue outlives the watch that posts to it
    cached.watch = std::make_unique<desktop::NetworkWatch>([&cached] {
      cached.stale = true;
      mainthread::post([] {});
    });
  }
  const auto now = std::chrono::steady_clock::now();
  const bool due = !cached.watch->watching() && now - cached.readAt >= kUnwatchedRereadPeriod;
  if (cached.stale.exchange(false) || due) {
    cached.last = desktop::classify(desktop::machineInterfaces());
    cached.readAt = now;
  }
  return cached.last;
}

}  // namespace

std::string version() { return TIVREL_VERSION; }

std::string identifier() { return "com.lumetra.tivrel"; }

bool openUrl(const std::string& url) {
  Task<int> opening = desktop::openUrlTracked(url);
  return !(opening.done() && !opening.result().ok());
}

Reachability reachability() {
  if (reachabilityOverride()) return *reachabilityOverride();
  return machineReachability();
}

}  // namespace tivrel::appinfo
