// The driver's `net` command: it fixes the reachability the game sees, by name, and refuses
// any other argument without changing it.
#include "platform/app_info.h"
#include "tests/driver/driver_fixture.h"

namespace tivrel::testing {
namespace {

using appinfo::Reachability;

class NetCommand : public DriverTest {
 protected:
  void TearDown() override {
    appinfo::setReachabilityOverride(std::nullopt);
    DriverTest::TearDown();
  }
};

TEST_F(NetCommand, EachNameFixesWhatTheGameSees) {
  const std::pair<const char*, Reachability> cases[] = {
      {"none", Reachability::NotReachable},
      {"lan", Reachability::ViaLocalAreaNetwork},
      {"mobile", Reachability::ViaCarrierData},
      {"none", Reachability::NotReachable},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run(std::string("net ") + name), "ok");
    EXPECT_EQ(appinfo::reachability(), expected);
  }
}

TEST_F(NetCommand, ABadArgumentIsAnErrorAndChangesNothing) {
  ASSERT_EQ(run("net mobile"), "ok");
  for (const char* command : {"net", "net wifi", "net LAN", "net none lan"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(command), "error: net expects none, lan or mobile");
    EXPECT_EQ(appinfo::reachability(), Reachability::ViaCarrierData);
  }
}

}  // namespace
}  // namespace tivrel::testing
