/*
 * Signs in with Google ID tokens that a local identity provider signs, so no test needs the real
 * one. The service fetches the provider's public keys from the configured URL, checks the token's
 * signature and claims, and answers its own uid and tokens with the profile copied from the
 * claims. The provider counts key fetches, which lets the tests see when keys come from the cache.
 * Token times are taken from the service's own clock, and one test moves that clock forward.
 */
#include <gtest/gtest.h>

#include "tests/server_accounts/service_under_test.h"
#include "tests/support/local_identity_provider.h"

namespace tivrel::server {
namespace {

using testing::JsonReply;
using testing::ServiceUnderTest;
using IdentityProvider = ::tivrel::testing::LocalIdentityProvider;

constexpr const char* kClientId = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example";

// The client ID is the audience that tokens must name. Passing an empty one leaves Google sign-in
// unconfigured.
ServerConfig googleConfig(const std::string& keysUrl, const std::string& clientId = kClientId) {
  ServerConfig config;
  config.googleClientId = clientId;
  config.googleKeysUrl = keysUrl;
  return config;
}

class GoogleSignInTest : public ::testing::Test {
 protected:
  // Reads the service's clock and not the system's, so claims stay valid after a test has advanced
  // it.
  std::int64_t nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(service.clock.now().time_since_epoch())
        .count();
  }
  // A complete set that the service accepts. The tests change or remove one claim at a time from
  // it.
  nlohmann::json claims(const std::string& subject = "109876543210") const {
    return {{"iss", "https://accounts.google.com"},
            {"aud", kClientId},
            {"sub", subject},
            {"iat", nowSeconds()},
            {"exp", nowSeconds() + 3600},
            {"name", "Dana Levi"},
            {"email", "dana@example.org"},
            {"picture", "https://images.example.org/dana.png"}};
  }
  JsonReply signIn(const std::string& idToken) {
    return service.post("/v1/accounts/google", {{"idToken", idToken}});
  }

  // Must come before the service, whose config needs the provider's key URL. It also outlives the
  // service, as members are destroyed in reverse order.
  IdentityProvider provider;
  ServiceUnderTest service{googleConfig(provider.keysUrl())};
};

TEST_F(GoogleSignInTest, ValidTokenSignsInWithTheGoogleProfile) {
  const auto reply = signIn(provider.sign(claims()));
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  EXPECT_EQ(reply.body["displayName"], "Dana Levi");
  EXPECT_EQ(reply.body["email"], "dana@example.org");
  EXPECT_EQ(reply.body["photoUrl"], "https://images.example.org/dana.png");
  EXPECT_EQ(reply.body["expiresIn"], 3600);
  const auto caller =
      service.instance->accounts().verifyAccessToken(reply.body["idToken"].get<std::string>());
  ASSERT_TRUE(caller.has_value());
  EXPECT_EQ(caller->uid, reply.body["uid"]);
  EXPECT_EQ(
      service.post("/v1/accounts/refresh", {{"refreshToken", reply.body["refreshToken"]}}).status,
      200);
}

TEST_F(GoogleSignInTest, TheSameGoogleUserKeepsItsUid) {
  const auto first = signIn(provider.sign(claims("111")));
  const auto again = signIn(provider.sign(claims("111")));
  const auto other = signIn(provider.sign(claims("222")));
  ASSERT_EQ(first.status, 200);
  ASSERT_EQ(again.status, 200);
  ASSERT_EQ(other.status, 200);
  EXPECT_EQ(first.body["uid"], again.body["uid"]);
  EXPECT_NE(first.body["uid"], other.body["uid"]);
  // The same user signing in twice gets a separate refresh token each time, though the uid is the
  // same.
  EXPECT_NE(first.body["refreshToken"], again.body["refreshToken"]);
}

TEST_F(GoogleSignInTest, TheDefaultIssuerIsAlsoAcceptedWithoutItsScheme) {
  auto shortIssuer = claims();
  shortIssuer["iss"] = "accounts.google.com";
  EXPECT_EQ(signIn(provider.sign(shortIssuer)).status, 200);
}

TEST_F(GoogleSignInTest, BadTokensAreRefusedWithTheirReason) {
  // Changes one claim before signing, so the signature stays good and the refusal can only concern
  // that claim.
  auto with = [this](const char* key, nlohmann::json value) {
    auto changed = claims();
    changed[key] = std::move(value);
    return provider.sign(changed);
  };
  // Like the helper above, but for a claim that is absent altogether.
  auto without = [this](const char* key) {
    auto changed = claims();
    changed.erase(key);
    return provider.sign(changed);
  };
  // Claim cases lie an hour off the service's clock: the expired one has exp at now - 3600, the
  // future one iat at now + 3600. The header cases keep good claims and change the algorithm or
  // key id, so a token naming none or HS256 is refused even with a published key id.
  const struct {
    const char* name;
    std::string token;
    const char* reason;  // a word the refusal must name
  } cases[] = {
      {"wrong audience", with("aud", "someone-else.apps.example"), "audience"},
      {"wrong issuer", with("iss", "https://issuer.example.org"), "issuer"},
      {"expired", with("exp", nowSeconds() - 3600), "expired"},
      {"issued in the future", with("iat", nowSeconds() + 3600), "future"},
      {"no user", without("sub"), "user"},
      {"no expiry", without("exp"), "times"},
      {"bad signature", provider.signWithUnpublishedKey(claims()), "signature"},
      {"unknown key id", provider.sign(claims(), {{"alg", "RS256"}, {"kid", "unpublished"}}),
       "unknown key"},
      {"alg none", provider.sign(claims(), {{"alg", "none"}, {"kid", provider.keyId()}}), "RS256"},
      {"alg HS256", provider.sign(claims(), {{"alg", "HS256"}, {"kid", provider.keyId()}}),
       "RS256"},
      {"malformed", "not.a-token", "malformed"},
  };
  for (const auto& c : cases) {
    const auto reply = signIn(c.token);
    EXPECT_EQ(reply.status, 401) << c.name;
    // Stops here if there is no error text, since the next check reads it as a string.
    ASSERT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << c.name;
    EXPECT_NE(reply.body["error"].get<std::string>().find(c.reason), std::string::npos)
        << c.name << ": " << reply.body["error"];
  }
  // The unchanged claims are accepted, so each refusal above comes from the case's own change and
  // not from the setup.
  EXPECT_EQ(signIn(provider.sign(claims())).status, 200) << "the control case";
}

TEST_F(GoogleSignInTest, KeysAreCachedAndFetchedAgainForANewKeyId) {
  ASSERT_EQ(signIn(provider.sign(claims())).status, 200);
  ASSERT_EQ(signIn(provider.sign(claims())).status, 200);
  // Two sign-ins with one fetch: the second used the cached keys.
  EXPECT_EQ(provider.keyFetches(), 1);

  provider.rotateKey();
  // Ten seconds pass between the first fetch and the token with the new key id, and the keys are
  // fetched again, making two. The unknown id further down follows with no time passing, and the
  // count stays at two.
  service.clock.advance(std::chrono::seconds(10));
  EXPECT_EQ(signIn(provider.sign(claims())).status, 200);
  EXPECT_EQ(provider.keyFetches(), 2);
  // Unknown ids right after a fetch do not reach the provider again.
  EXPECT_EQ(signIn(provider.sign(claims(), {{"alg", "RS256"}, {"kid", "other"}})).status, 401);
  EXPECT_EQ(provider.keyFetches(), 2);
}

TEST(GoogleSignIn, IsRefusedWhenNoClientIdIsConfigured) {
  IdentityProvider provider;
  ServiceUnderTest service(googleConfig(provider.keysUrl(), ""));
  const auto reply =
      service.post("/v1/accounts/google", {{"idToken", provider.sign({{"sub", "1"}})}});
  EXPECT_EQ(reply.status, 401);
  EXPECT_EQ(reply.body["error"], "Google sign-in is not configured");
  // The refusal comes before any key is fetched.
  EXPECT_EQ(provider.keyFetches(), 0);
}

TEST(GoogleSignIn, AnswersUnavailableWhenTheKeysCannotBeFetched) {
  IdentityProvider provider;
  // The altered path makes the key fetch fail, while the token itself gets sound claims below. The
  // answer is therefore 503, a fault on the service's side, and not the 401 of a bad token.
  ServiceUnderTest service(googleConfig(provider.keysUrl() + "/missing"));
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(service.clock.now().time_since_epoch())
          .count();
  const auto reply = service.post(
      "/v1/accounts/google", {{"idToken", provider.sign({{"iss", "https://accounts.google.com"},
                                                         {"aud", kClientId},
                                                         {"sub", "1"},
                                                         {"iat", now},
                                                         {"exp", now + 60}})}});
  EXPECT_EQ(reply.status, 503);
  EXPECT_TRUE(reply.body["error"].is_string());
}

}  // namespace
}  // namespace tivrel::server
