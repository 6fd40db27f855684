// Reachability: from the machine's network interfaces, or fixed by the automation driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app_info.h"
#include "platform/desktop/app_info/network_interfaces.h"

namespace tivrel::appinfo::desktop {
namespace {

// A list of interfaces and the answer classify must give for the list as a whole.
struct InterfacesCase {
  const char* name;
  std::vector<NetworkInterface> interfaces;
  Reachability expected;
};

// The middle flag marks the loopback; the two around it are being up and having an address.
// Ethernet and modem carry the same flags and differ only in name, so the name alone must tell
// carrier data from a local network.
const NetworkInterface kLoopback{"lo", true, true, true};
const NetworkInterface kEthernet{"eth0", true, false, true};
const NetworkInterface kModem{"wwan0", true, false, true};

// Takes its argument by value, so the shared constants stay as they are for the other cases.
NetworkInterface down(NetworkInterface i) {
  i.up = false;
  return i;
}

NetworkInterface withoutAddress(NetworkInterface i) {
  i.hasAddress = false;
  return i;
}

// Each case that expects NotReachable lacks one condition: an interface that is up, is not the
// loopback and has an address. ModemAndEthernet lists the modem first, so picking the first usable
// interface would wrongly give ViaCarrierData; the local network has to win whatever the order.
const InterfacesCase kInterfacesCases[] = {
    {"None", {}, Reachability::NotReachable},
    {"LoopbackOnly", {kLoopback}, Reachability::NotReachable},
    {"EthernetUp", {kLoopback, kEthernet}, Reachability::ViaLocalAreaNetwork},
    {"EthernetDown", {kLoopback, down(kEthernet)}, Reachability::NotReachable},
    {"EthernetWithoutAddress", {kLoopback, withoutAddress(kEthernet)}, Reachability::NotReachable},
    {"ModemOnly", {kLoopback, kModem}, Reachability::ViaCarrierData},
    {"ModemAndEthernet", {kModem, kEthernet}, Reachability::ViaLocalAreaNetwork},
};

class InterfacesReachability : public ::testing::TestWithParam<InterfacesCase> {};

TEST_P(InterfacesReachability, AnUpNonLoopbackInterfaceWithAnAddressReachesTheNetwork) {
  EXPECT_EQ(classify(GetParam().interfaces), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterfacesReachability, ::testing::ValuesIn(kInterfacesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachineInterfaces, ListsTheLoopbackUpWithItsAddress) {
  const auto list = machineInterfaces();
  auto lo = std::find_if(list.begin(), list.end(), [](const auto& i) { return i.loopback; });
  ASSERT_NE(lo, list.end());
  EXPECT_TRUE(lo->up);
  EXPECT_TRUE(lo->hasAddress);
  // An interface can hold several addresses, for example IPv4 and IPv6, and must still appear
  // once.
  EXPECT_EQ(
      std::count_if(list.begin(), list.end(), [&](const auto& i) { return i.name == lo->name; }), 1)
      << "one entry per interface name";
}

class ReachabilityOverride : public ::testing::TestWithParam<const char*> {
 protected:
  // The override belongs to no object of the test, so it would outlive it. Clearing it here also
  // covers a test that ends early on a failed assertion.
  void TearDown() override { setReachabilityOverride(std::nullopt); }
};

TEST_P(ReachabilityOverride, DriverNameFixesWhatIsReportedUntilCleared) {
  const std::optional<Reachability> named = reachabilityFromName(GetParam());
  ASSERT_TRUE(named.has_value());
  setReachabilityOverride(named);
  EXPECT_EQ(reachability(), *named);
  setReachabilityOverride(std::nullopt);
  // Compared with a fresh reading of the machine instead of a fixed value, so the test passes with
  // or without a network, as long as the interfaces do not change between the two reads.
  EXPECT_EQ(reachability(), classify(machineInterfaces()));
}

INSTANTIATE_TEST_SUITE_P(Names, ReachabilityOverride, ::testing::Values("none", "lan", "mobile"));

TEST(ReachabilityNames, NamesAreDistinctAndOthersUnknown) {
  EXPECT_EQ(reachabilityFromName("none"), Reachability::NotReachable);
  EXPECT_EQ(reachabilityFromName("lan"), Reachability::ViaLocalAreaNetwork);
  EXPECT_EQ(reachabilityFromName("mobile"), Reachability::ViaCarrierData);
  // Names match exactly: "LAN" fails on its case and "none " on its trailing space.
  for (const char* unknown : {"", "wifi", "LAN", "none "})
    EXPECT_FALSE(reachabilityFromName(unknown)) << unknown;
}

}  // namespace
}  // namespace tivrel::appinfo::desktop
