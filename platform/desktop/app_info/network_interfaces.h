#pragma once
// Reachability from the machine's network interfaces: an interface that is up, is not the
// loopback and has an address reaches a network; mobile broadband modems ("wwan…") count as
// carrier data, anything else as a local area network, which wins when both are present.
#include <string>
#include <vector>

#include "platform/app_info.h"

namespace tivrel::appinfo::desktop {

/// What matters about one network interface.
struct NetworkInterface {
  std::string name;
  bool up = false;
  bool loopback = false;
  /// Holds an IPv4 or IPv6 address.
  bool hasAddress = false;
};

/// The machine's interfaces, one entry per name; empty (logged) when they cannot be read.
std::vector<NetworkInterface> machineInterfaces();
/// The reachability these interfaces give.
Reachability classify(const std::vector<NetworkInterface>& interfaces);

}  // namespace tivrel::appinfo::desktop
