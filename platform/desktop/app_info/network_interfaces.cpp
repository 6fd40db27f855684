/*
 * Lists the machine's network interfaces and reduces them to one reachability value. getifaddrs
 * can return several records for one interface, one for each address, so machineInterfaces merges
 * them by name before classify judges flags and addresses together.
 */
#include "platform/desktop/app_info/network_interfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/log.h"

namespace tivrel::appinfo::desktop {
namespace {

// Finds the entry or appends it. The reference points into the vector, so a later call that
// appends may invalidate it.
NetworkInterface& entryFor(std::vector<NetworkInterface>& list, const std::string& name) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.name == name; });
  if (it != list.end()) return *it;
  return list.emplace_back(NetworkInterface{name});
}

bool isCarrier(const NetworkInterface& i) { return i.name.rfind("wwan", 0) == 0; }

}  // namespace

std::vector<NetworkInterface> machineInterfaces() {
  std::vector<NetworkInterface> list;
  ifaddrs* head = nullptr;
  if (getifaddrs(&head) != 0) {
    log::warning(std::string("[AppInfo] network interfaces cannot be read: ") +
                 std::strerror(errno));
    return list;
  }
  for (const ifaddrs* a = head; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetworkInterface& entry = entryFor(list, a->ifa_name);
    entry.up = entry.up || (a->ifa_flags & IFF_UP) != 0;
    entry.loopback = entry.loopback || (a->ifa_flags & IFF_LOOPBACK) != 0;
    // ifa_addr may be null for an interface without an address; its flags still count.
    const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
    entry.hasAddress = entry.hasAddress || family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(head);
  return list;
}

Reachability classify(const std::vector<NetworkInterface>& interfaces) {
  Reachability best = Reachability::NotReachable;
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || i.loopback || !i.hasAddress) continue;
    // A local network outranks carrier data, so the search can stop here, while a carrier match
    // has to keep looking.
    if (!isCarrier(i)) return Reachability::ViaLocalAreaNetwork;
    best = Reachability::ViaCarrierData;
  }
  return best;
}

}  // namespace tivrel::appinfo::desktop
