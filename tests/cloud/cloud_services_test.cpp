// The clients built together: the health check of the real service, and of a peer that is
// not a healthy service, with its reason.
#include "platform/cloud/cloud_services.h"

#include "tests/cloud/local_peer.h"
#include "tests/cloud/service_test.h"

namespace tivrel::testing {
namespace {

// Checks the bundled clients against a running service, then the health check against peers that
// cannot pass it. The health check reports failure through its result, with a reason in the
// message.
class CloudServicesTest : public ServiceTest {};

TEST_F(CloudServicesTest, RunningServiceIsHealthyAndItsClientsWork) {
  cloud::CloudServices services(endpoint(), clientData.path());
  const auto health = awaitTask(services.checkHealth());
  EXPECT_TRUE(health.ok()) << health.error().message;
  const auto user = awaitTask(services.auth().signInAnonymously());
  ASSERT_TRUE(user.ok()) << user.error().message;
  const auto document = awaitTask(services.database().get("users", user.value().uid));
  ASSERT_TRUE(document.ok()) << document.error().message;
  EXPECT_FALSE(document.value().exists);
}

TEST_F(CloudServicesTest, UnhealthyPeerAnswersWithTheReason) {
  LocalPeer peer;
  struct Case {
    std::string baseUrl;
    std::string reason;
  };
  std::string closedUrl;
  {
    // The peer lives just for this block. Once it is destroyed, its address is left with no peer
    // behind it, which gives the connection failure.
    LocalPeer gone;
    closedUrl = gone.baseUrl();
  }
  // The first peer runs but answers the health request with 404. The second text drops its first
  // letter so that it matches both "Connect" and "connect".
  const Case cases[] = {{peer.baseUrl(), "HTTP 404"}, {closedUrl, "onnect"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseUrl);
    cloud::CloudServices services({c.baseUrl, {}}, clientData.path());
    const auto health = awaitTask(services.checkHealth());
    ASSERT_FALSE(health.ok());
    EXPECT_NE(health.error().message.find(c.reason), std::string::npos) << health.error().message;
  }
}

}  // namespace
}  // namespace tivrel::testing
