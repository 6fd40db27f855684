// The parts of app information that are the same on every platform: the fixed reachability,
// its names, and the quit request.
#include "platform/desktop/app_info/app_info_shared.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace tivrel::appinfo {

std::optional<Reachability>& detail::reachabilityOverride() {
  static std::optional<Reachability> fixed;
  return fixed;
}

void setReachabilityOverride(std::optional<Reachability> reachability) {
  detail::reachabilityOverride() = reachability;
}

std::optional<Reachability> reachabilityFromName(std::string_view name) {
  if (name == "none") return Reachability::NotReachable;
  if (name == "lan") return Reachability::ViaLocalAreaNetwork;
  if (name == "mobile") return Reachability::ViaCarrierData;
  return std::nullopt;
}

void quit() {
  log::info("[AppInfo] quit requested");
  if (Engine::exists()) Engine::current().requestQuit();
}

}  // namespace tivrel::appinfo
