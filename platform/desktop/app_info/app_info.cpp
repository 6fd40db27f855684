// Application information on the desktop: the version from the build, the store identifier,
// URLs through the desktop's opener, reachability from the network interfaces.
#include "platform/app_info.h"

#include "platform/desktop/app_info/network_interfaces.h"
#include "platform/desktop/app_info/url_opening.h"
#include "platform/engine/engine_core.h"
#include "platform/log.h"

namespace tivrel::appinfo {
namespace {

std::optional<Reachability>& reachabilityOverride() {
  static std::optional<Reachability> fixed;
  return fixed;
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
  return desktop::classify(desktop::machineInterfaces());
}

void setReachabilityOverride(std::optional<Reachability> reachability) {
  reachabilityOverride() = reachability;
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
