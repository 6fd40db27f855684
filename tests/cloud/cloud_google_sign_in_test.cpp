// Google sign-in through the real service, with ID tokens from a test identity provider:
// the user handle's fields, the kept session, and an anonymous sign-in replacing it.
#include <gtest/gtest.h>

#include "platform/cloud/cloud_auth.h"
#include "tests/cloud/await_task.h"
#include "tests/cloud/running_service.h"
#include "tests/support/local_identity_provider.h"

namespace tivrel::testing {
namespace {

// Signs in with ID tokens issued by a local identity provider and checks what the client reports
// and keeps. The service is configured to accept that provider's client id, issuer and keys.
// Sessions are kept under clientData, so a second CloudAuth on the same directory stands for a
// restarted game.
class GoogleSignInTest : public ::testing::Test {
 protected:
  // This fixture does not build on ServiceTest, so it marks the test's own thread as the main
  // thread itself before any task is awaited.
  void SetUp() override { mainthread::adoptCurrentThread(); }
  cloud::ServiceEndpoint endpoint() const { return {service.baseUrl(), {}}; }

  // Must stay declared before the service: the configuration callback reads provider.keysUrl(), so
  // the provider has to exist by then. The reverse order of destruction also keeps it alive longer
  // than the service.
  LocalIdentityProvider provider;
  RunningService service{[this](server::ServerConfig& config) {
    config.googleClientId = LocalIdentityProvider::kClientId;
    config.googleIssuer = LocalIdentityProvider::kIssuer;
    config.googleKeysUrl = provider.keysUrl();
  }};
  TempDir clientData;
  const nlohmann::json dana = {{"sub", "google-dana"},
                               {"name", "Dana Levi"},
                               {"email", "dana@example.test"},
                               {"picture", "https://example.test/dana.png"}};
};

TEST_F(GoogleSignInTest, HandleCarriesTheProviderFieldsAndSurvivesARestart) {
  std::string uid;
  {
    // The inner block destroys this client before the next one is built, so the second cannot
    // share any state held by the first object.
    cloud::CloudAuth auth(endpoint(), clientData.path());
    const auto user = awaitTask(auth.signInWithGoogleIdToken(provider.idToken(dana)));
    ASSERT_TRUE(user.ok()) << user.error().message;
    uid = user.value().uid;
    EXPECT_FALSE(user.value().anonymous);
    EXPECT_EQ(user.value().displayName, "Dana Levi");
    EXPECT_EQ(user.value().email, "dana@example.test");
    EXPECT_EQ(user.value().photoUrl, std::optional<std::string>("https://example.test/dana.png"));
  }
  cloud::CloudAuth restarted(endpoint(), clientData.path());
  // No sign-in has been made on this object. The user is available straight after construction,
  // from what was kept in the directory.
  ASSERT_TRUE(restarted.currentUser().has_value());
  EXPECT_EQ(restarted.currentUser()->uid, uid);
  EXPECT_EQ(restarted.currentUser()->displayName, "Dana Levi");
  EXPECT_FALSE(restarted.currentUser()->anonymous);

  const auto again = awaitTask(restarted.signInWithGoogleIdToken(provider.idToken(dana)));
  ASSERT_TRUE(again.ok()) << again.error().message;
  // The claims are the same as before, so the new token must lead to the existing account and not
  // create a second one.
  EXPECT_EQ(again.value().uid, uid);
}

TEST_F(GoogleSignInTest, AnonymousSignInReplacesAGoogleSession) {
  cloud::CloudAuth auth(endpoint(), clientData.path());
  const auto google = awaitTask(auth.signInWithGoogleIdToken(provider.idToken(dana)));
  ASSERT_TRUE(google.ok()) << google.error().message;
  const auto anonymous = awaitTask(auth.signInAnonymously());
  ASSERT_TRUE(anonymous.ok()) << anonymous.error().message;
  EXPECT_TRUE(anonymous.value().anonymous);
  // The anonymous user gets a uid of its own; the Google account is not turned into an anonymous
  // one.
  EXPECT_NE(anonymous.value().uid, google.value().uid);
  EXPECT_EQ(auth.currentUser()->uid, anonymous.value().uid);
}

TEST_F(GoogleSignInTest, ProviderWithoutAPictureGivesNoPhotoUrl) {
  cloud::CloudAuth auth(endpoint(), clientData.path());
  // The token has neither email nor picture. The two gaps show up differently: a missing email
  // becomes an empty string, a missing picture an empty optional.
  const auto user = awaitTask(
      auth.signInWithGoogleIdToken(provider.idToken({{"sub", "google-noa"}, {"name", "Noa"}})));
  ASSERT_TRUE(user.ok()) << user.error().message;
  EXPECT_EQ(user.value().displayName, "Noa");
  EXPECT_EQ(user.value().email, "");
  EXPECT_FALSE(user.value().photoUrl.has_value());
}

}  // namespace
}  // namespace tivrel::testing
