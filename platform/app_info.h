#pragma once
// Application information: the version and identifier of the app, opening a URL, network
// reachability and quitting. Main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::appinfo {

/// How the network can be reached.
enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

/// The app's version string, "major.minor.patch", from the build.
std::string version();
/// The app's identifier in the stores, "com.lumetra.tivrel".
std::string identifier();

/// Opens a web address (http, https) or a store deep link ("market://details?id=…") with the
/// platform; false (logged) when the URL is refused or nothing could open it.
bool openUrl(const std::string& url);

/// How the network can be reached now: the platform's view unless an override is set.
Reachability reachability();
/// Fixes what reachability() reports (the automation driver's `net`); none: the platform's.
void setReachabilityOverride(std::optional<Reachability> reachability);
/// The reachability named "none", "lan" or "mobile"; none for any other name.
std::optional<Reachability> reachabilityFromName(std::string_view name);

/// Asks the app to quit after the current frame.
void quit();

}  // namespace tivrel::appinfo
