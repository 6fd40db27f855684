/*
 * Checks the account routes over HTTP: anonymous sign-up, refresh, sign-out and the refusal of bad
 * refresh bodies. Sign-up answers a uid, an access token under idToken and a refresh token; the
 * tests hand the access token to the accounts object's verifyAccessToken and post the refresh
 * token back to the refresh route. Order matters in the refresh test, where each reply supplies
 * the token for the next request. The last test keeps a log sink registered around a service's
 * whole life, then searches the log lines and the stored files for the tokens it was given.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/log.h"
#include "server/accounts/token_text.h"
#include "tests/server_accounts/service_under_test.h"

namespace tivrel::server {
namespace {

using testing::ServiceUnderTest;

// An empty text passes too, since it holds no character outside the set. The sign-up test
// therefore checks the length as well.
bool isUrlSafe(const std::string& text) {
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

// Every line the log writes while it lives.
class LogCapture {
 public:
  LogCapture()
      : id_(log::addSink([this](LogLevel, std::string_view line) {
          // The sink may be called from the service's threads while the test reads the lines, so
          // both sides take the mutex.
          std::lock_guard lock(mutex_);
          lines_.emplace_back(line);
        })) {}
  ~LogCapture() { log::removeSink(id_); }
  // Returns a copy made under the lock, so a caller can loop over it while new lines are still
  // being added.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  // Declared last on purpose of order: members are built in declaration order, so the mutex and
  // the vector exist before addSink can deliver a first line. The destructor body removes the sink
  // before either of them is destroyed.
  int id_;
};

TEST(AccountRoutes, AnonymousSignUpMakesANewUserWithWorkingTokens) {
  ServiceUnderTest service;
  const auto first = service.signUpAnonymous();
  const auto second = service.signUpAnonymous();
  const std::string uid = first["uid"];
  EXPECT_EQ(uid.size(), 28u);
  EXPECT_TRUE(isUrlSafe(uid)) << uid;
  EXPECT_NE(uid, second["uid"]);
  EXPECT_EQ(first["expiresIn"], 3600);
  EXPECT_FALSE(first["refreshToken"].get<std::string>().empty());
  const auto caller =
      service.instance->accounts().verifyAccessToken(first["idToken"].get<std::string>());
  ASSERT_TRUE(caller.has_value());
  EXPECT_EQ(caller->uid, uid);
  EXPECT_FALSE(caller->admin);
}

// The token is issued by one instance and verified by the other, which fails if each instance
// signs with a key of its own.
TEST(AccountRoutes, AnotherInstanceSharingTheKeyAcceptsTheTokens) {
  ServiceUnderTest service;
  const auto signedIn = service.signUpAnonymous();
  const auto other = service.secondInstance();
  const auto caller = other->accounts().verifyAccessToken(signedIn["idToken"].get<std::string>());
  ASSERT_TRUE(caller.has_value());
  EXPECT_EQ(caller->uid, signedIn["uid"]);
}

TEST(AccountRoutes, RefreshRotatesTheRefreshToken) {
  ServiceUnderTest service;
  const auto signedIn = service.signUpAnonymous();
  const auto refreshed =
      service.post("/v1/accounts/refresh", {{"refreshToken", signedIn["refreshToken"]}});
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(refreshed.body["uid"], signedIn["uid"]);
  EXPECT_NE(refreshed.body["refreshToken"], signedIn["refreshToken"]);
  const auto caller =
      service.instance->accounts().verifyAccessToken(refreshed.body["idToken"].get<std::string>());
  ASSERT_TRUE(caller.has_value());
  EXPECT_EQ(caller->uid, signedIn["uid"]);

  // Once its successor has been used, the token used before is refused, and presenting it
  // revokes the session.
  const auto next =
      service.post("/v1/accounts/refresh", {{"refreshToken", refreshed.body["refreshToken"]}});
  ASSERT_EQ(next.status, 200);
  const auto reused =
      service.post("/v1/accounts/refresh", {{"refreshToken", signedIn["refreshToken"]}});
  EXPECT_EQ(reused.status, 401);
  EXPECT_TRUE(reused.body.contains("error"));
  // This token was never presented before, so its refusal comes from the session being revoked and
  // not from its own reuse.
  EXPECT_EQ(
      service.post("/v1/accounts/refresh", {{"refreshToken", next.body["refreshToken"]}}).status,
      401);
}

TEST(AccountRoutes, SignOutRevokesTheRefreshToken) {
  ServiceUnderTest service;
  const auto signedIn = service.signUpAnonymous();
  const auto other = service.signUpAnonymous();
  // Without an access token the route cannot tell whose session to end and answers 401. The call
  // below passes the token as the third argument.
  EXPECT_EQ(service.post("/v1/accounts/signout", nlohmann::json::object()).status, 401);
  const auto signedOut = service.post("/v1/accounts/signout", nlohmann::json::object(),
                                      signedIn["idToken"].get<std::string>());
  ASSERT_EQ(signedOut.status, 200);
  EXPECT_EQ(signedOut.body["result"], "signed-out");
  EXPECT_EQ(
      service.post("/v1/accounts/refresh", {{"refreshToken", signedIn["refreshToken"]}}).status,
      401);
  // Another user's session is untouched.
  EXPECT_EQ(service.post("/v1/accounts/refresh", {{"refreshToken", other["refreshToken"]}}).status,
            200);
}

TEST(AccountRoutes, BadRefreshBodiesAreRefusedWithAReason) {
  ServiceUnderTest service;
  // A body that is no JSON object, or lacks a string refreshToken, gets 400, while a well-formed
  // but unknown token gets 401. The last body is 102,400 letters plus 20 characters of JSON around
  // them, 102,420 bytes, and is refused for its size with 413.
  const struct {
    std::string body;
    int status;
  } cases[] = {
      {"not json", 400},
      {"[1, 2]", 400},
      {R"({"refreshToken": 5})", 400},
      {R"({"other": "x"})", 400},
      {R"({"refreshToken": "unknown"})", 401},
      {R"({"refreshToken": ")" + std::string(100 * 1024, 'a') + "\"}", 413},
  };
  for (const auto& c : cases) {
    const auto reply = testing::jsonReply(
        service.instance->client().Post("/v1/accounts/refresh", c.body, "application/json"));
    EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 40);
    EXPECT_TRUE(reply.body.is_object() && reply.body["error"].is_string()) << c.body.substr(0, 40);
  }
}

TEST(AccountRoutes, SecretsAreNeitherLoggedNorStoredInTheClear) {
  // Declared before the service's block, so it also hears what the service logs while shutting
  // down.
  LogCapture capture;
  std::vector<std::string> secrets;
  std::vector<std::string> storedFiles;
  {
    ServiceUnderTest service;
    const auto signedIn = service.signUpAnonymous();
    const auto refreshed =
        service.post("/v1/accounts/refresh", {{"refreshToken", signedIn["refreshToken"]}});
    ASSERT_EQ(refreshed.status, 200);
    for (const auto* reply : {&signedIn, &refreshed.body}) {
      secrets.push_back((*reply)["idToken"]);
      secrets.push_back((*reply)["refreshToken"]);
    }
    // Presents the already used token again so that this path also runs while the log is captured.
    // Its status is not checked here.
    service.post("/v1/accounts/refresh", {{"refreshToken", signedIn["refreshToken"]}});
    // Reads whatever files lie in the service's folder while it is still open, in binary, so the
    // search below sees their raw bytes.
    for (const auto& entry : std::filesystem::directory_iterator(service.dir.path())) {
      std::ifstream in(entry.path(), std::ios::binary);
      storedFiles.emplace_back((std::ostringstream() << in.rdbuf()).str());
    }
    // The refresh token's digest is what the storage holds.
    EXPECT_TRUE(service.storage->get("_refresh_tokens",
                                     sha256Hex(refreshed.body["refreshToken"].get<std::string>())));
  }
  // With no files read, the search below would pass without having looked at anything.
  ASSERT_FALSE(storedFiles.empty());
  for (const auto& secret : secrets) {
    for (const auto& line : capture.lines())
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    for (const auto& bytes : storedFiles) EXPECT_EQ(bytes.find(secret), std::string::npos);
  }
}

}  // namespace
}  // namespace tivrel::server
