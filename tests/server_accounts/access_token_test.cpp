/*
 * Checks that access tokens are accepted only when signature, algorithm, issuer and expiry all
 * hold. The fixture gives AccessTokens a key and a clock of its own, so tests move time by hand
 * and can sign tokens that the issuer would not make. Tokens come either from issue(), for the
 * normal path, or from signedByUs(), for single wrong claims, and both end in verify(), which
 * gives claims or nothing.
 */
#include <gtest/gtest.h>

#include "server/accounts/access_tokens.h"
#include "server/accounts/compact_jws.h"
#include "server/accounts/token_text.h"
#include "tests/server_accounts/service_under_test.h"

namespace tivrel::server {
namespace {

using testing::TestClock;

class AccessTokenTest : public ::testing::Test {
 protected:
  // Read from the test clock, the one verify() uses, so claims built here agree with its idea of
  // now.
  std::int64_t nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
  }
  // A token signed by our own key with these claims and algorithm.
  std::string signedByUs(const nlohmann::json& claims, const std::string& alg = "EdDSA") const {
    // alg only fills the header; the signature is made by our key whatever it says. That yields a
    // token whose sole defect is its stated algorithm.
    return makeCompactJws({{"alg", alg}}, claims,
                          [this](std::string_view input) { return key.sign(input); });
  }
  nlohmann::json validClaims() const {
    return {{"iss", "tivrel-server"},
            {"sub", "user1"},
            {"iat", nowSeconds()},
            {"exp", nowSeconds() + 60}};
  }

  TestClock clock;
  // Must stay declared before tokens, which is initialized with it.
  SigningKey key = SigningKey::ephemeral();
  AccessTokens tokens{key, [this] { return clock.now(); }};
};

TEST_F(AccessTokenTest, IssuedTokenNamesItsUserAndSession) {
  const auto token = tokens.issue({"user1", "session1", false});
  const auto claims = tokens.verify(token);
  ASSERT_TRUE(claims.has_value());
  EXPECT_EQ(claims->uid, "user1");
  EXPECT_EQ(claims->sessionId, "session1");
  EXPECT_FALSE(claims->admin);
  const auto payload = parseCompactJws(token)->payload;
  EXPECT_EQ(payload["iss"], "tivrel-server");
  EXPECT_EQ(payload["exp"].get<std::int64_t>() - payload["iat"].get<std::int64_t>(), 3600);
}

TEST_F(AccessTokenTest, ExpiresAfterAnHour) {
  const auto token = tokens.issue({"user1", "s", false});
  // The expiry second itself no longer counts: valid at 3599 s, refused at 3600 s.
  clock.advance(std::chrono::seconds(3599));
  EXPECT_TRUE(tokens.verify(token).has_value());
  clock.advance(std::chrono::seconds(1));
  EXPECT_FALSE(tokens.verify(token).has_value());
}

TEST_F(AccessTokenTest, AdminClaimMakesAnAdminCaller) {
  // The second argument replaces the usual hour, and an admin token may have an empty session id.
  const auto claims = tokens.verify(tokens.issue({"admin", "", true}, std::chrono::seconds(60)));
  ASSERT_TRUE(claims.has_value());
  EXPECT_TRUE(claims->admin);
}

TEST_F(AccessTokenTest, ForgedOrMalformedTokensAreRefused) {
  const auto good = tokens.issue({"user1", "s", false});
  const auto parts = parseCompactJws(good);
  ASSERT_TRUE(parts.has_value());
  // The header ends at the first dot and the signature starts after the last, so a changed payload
  // can be put between two genuine parts.
  const auto header = good.substr(0, good.find('.'));
  const auto signature = good.substr(good.rfind('.') + 1);
  auto otherPayload = parts->payload;
  otherPayload["sub"] = "user2";
  // This and the next two sets each spoil one claim and are then properly signed, so a check of
  // the signature alone would let them through.
  auto noExpiry = validClaims();
  noExpiry.erase("exp");
  auto otherIssuer = validClaims();
  otherIssuer["iss"] = "someone-else";
  auto textExpiry = validClaims();
  textExpiry["exp"] = "never";
  const SigningKey otherKey = SigningKey::ephemeral();

  const struct {
    const char* name;
    std::string token;
  } cases[] = {
      {"payload swapped under the signature",
       header + "." + base64UrlEncode(otherPayload.dump()) + "." + signature},
      {"alg none without signature",
       base64UrlEncode(R"({"alg":"none"})") + "." + base64UrlEncode(validClaims().dump()) + "."},
      {"alg switched with our signature", signedByUs(validClaims(), "RS256")},
      {"signed by another key",
       makeCompactJws({{"alg", "EdDSA"}}, validClaims(),
                      [&](std::string_view input) { return otherKey.sign(input); })},
      {"another issuer", signedByUs(otherIssuer)},
      {"no expiry", signedByUs(noExpiry)},
      {"expiry as text", signedByUs(textExpiry)},
      {"two parts", header + "." + base64UrlEncode(validClaims().dump())},
      {"not base64url", "a*b.c*d.e*f"},
      {"empty", ""},
  };
  // Shows that a token built by signedByUs() passes when nothing is wrong, so the refusals below
  // come from the one change in each case and not from the way they are built.
  EXPECT_TRUE(tokens.verify(signedByUs(validClaims())).has_value()) << "the control case";
  for (const auto& c : cases) EXPECT_FALSE(tokens.verify(c.token).has_value()) << c.name;
}

}  // namespace
}  // namespace tivrel::server
