// Refresh-token rotation through the real routes, on SQLite and PostgreSQL: a renewal whose
// answer was lost is made again with the same token, a token presented after its successor
// was used revokes the whole session, and renewals of one token at once all succeed.
#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/backend_test.h"

namespace tivrel::server::testing {
namespace {

struct Renewal {
  int status = 0;
  std::string uid;
  std::string refreshToken;
};

Renewal renewWith(const RunningServer& server, const std::string& refreshToken) {
  auto http = server.client();
  const auto result = http.Post("/v1/accounts/refresh", Json{{"refreshToken", refreshToken}}.dump(),
                                "application/json");
  const auto body = bodyJson(result);
  Renewal renewal{result ? result->status : 0};
  if (body.is_object()) {
    renewal.uid = body.value("uid", "");
    renewal.refreshToken = body.value("refreshToken", "");
  }
  return renewal;
}

class SessionRotation : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    server = std::make_unique<RunningServer>(database());
    auto http = server->client();
    const auto signedUp = bodyJson(http.Post("/v1/accounts/anonymous"));
    ASSERT_TRUE(signedUp.is_object() && signedUp.contains("refreshToken"));
    uid = signedUp["uid"];
    firstToken = signedUp["refreshToken"];
  }

  std::unique_ptr<RunningServer> server;
  std::string uid;
  std::string firstToken;
};

// One renewal of a script: the token presented (by name) and the name the answer's token
// gets, or nullptr when the renewal must be refused.
struct Step {
  const char* present;
  const char* receives;
};

struct Script {
  const char* name;
  std::vector<Step> steps;
};

const Script kScripts[] = {
    {"an answer lost, the renewal made again with the same token",
     {{"t0", "t1"}, {"t0", "t2"}, {"t2", "t3"}, {"t3", "t4"}}},
    {"the lost answer's token turns up and is used after all",
     {{"t0", "t1"}, {"t0", "t2"}, {"t1", "t3"}, {"t3", "t4"}}},
    {"every answer lost for a while, then one arrives",
     {{"t0", "a"},
      {"t0", "b"},
      {"t0", "c"},
      {"t0", "d"},
      {"t0", "e"},
      {"t0", "f"},
      {"t0", "t1"},
      {"t1", "t2"},
      {"t2", "t3"}}},
    {"a token used after its successor revokes the session",
     {{"t0", "t1"}, {"t1", "t2"}, {"t0", nullptr}, {"t2", nullptr}, {"t1", nullptr}}},
    {"the other successor of a used one revokes the session",
     {{"t0", "t1"}, {"t0", "t2"}, {"t1", "t3"}, {"t2", nullptr}, {"t3", nullptr}}},
    {"a retired token revokes the session even after several renewals",
     {{"t0", "t1"}, {"t1", "t2"}, {"t2", "t3"}, {"t3", "t4"}, {"t1", nullptr}, {"t4", nullptr}}},
};

TEST_P(SessionRotation, LostAnswersAndReusedTokens) {
  for (const auto& script : kScripts) {
    SCOPED_TRACE(script.name);
    auto http = server->client();
    const auto signedUp = bodyJson(http.Post("/v1/accounts/anonymous"));
    std::map<std::string, std::string> tokens{{"t0", signedUp.value("refreshToken", "")}};
    for (const auto& step : script.steps) {
      SCOPED_TRACE(std::string(step.present) + " -> " +
                   (step.receives ? step.receives : "refused"));
      const auto renewal = renewWith(*server, tokens.at(step.present));
      if (!step.receives) {
        EXPECT_EQ(renewal.status, 401);
        continue;
      }
      ASSERT_EQ(renewal.status, 200);
      EXPECT_EQ(renewal.uid, signedUp["uid"]);
      ASSERT_FALSE(renewal.refreshToken.empty());
      tokens[step.receives] = renewal.refreshToken;
    }
  }
}

TEST_P(SessionRotation, SignOutEndsEveryTokenOfTheSession) {
  const auto lost = renewWith(*server, firstToken);
  const auto kept = renewWith(*server, firstToken);
  ASSERT_EQ(kept.status, 200);
  auto http = server->client();
  const auto access =
      bodyJson(http.Post("/v1/accounts/refresh", Json{{"refreshToken", kept.refreshToken}}.dump(),
                         "application/json"));
  ASSERT_TRUE(access.contains("idToken"));
  const auto signedOut =
      http.Post("/v1/accounts/signout", bearer(access["idToken"]), "{}", "application/json");
  ASSERT_TRUE(signedOut && signedOut->status == 200);
  for (const auto& token : {firstToken, lost.refreshToken, kept.refreshToken,
                            access["refreshToken"].get<std::string>()})
    EXPECT_EQ(renewWith(*server, token).status, 401);
}

// Renewals with one token at the same moment (a retry that overtakes the first request, or
// several instances of the service): every one is answered with a working successor.
TEST_P(SessionRotation, RenewalsOfOneTokenAtOnceAllSucceed) {
  std::vector<std::unique_ptr<RunningServer>> others;
  if (GetParam() == Backend::Postgres)
    others.push_back(std::make_unique<RunningServer>(database()));
  std::vector<const RunningServer*> instances{server.get()};
  for (const auto& other : others) instances.push_back(other.get());

  constexpr int kRounds = 20;
  constexpr int kAtOnce = 4;
  std::string token = firstToken;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Renewal> renewals(kAtOnce);
    std::latch start(kAtOnce);
    std::vector<std::thread> threads;
    for (int i = 0; i < kAtOnce; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        renewals[i] = renewWith(*instances[i % instances.size()], token);
      });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& renewal : renewals) {
      ASSERT_EQ(renewal.status, 200) << "round " << round;
      EXPECT_EQ(renewal.uid, uid);
    }
    // Each round goes on with a different one of the answers.
    token = renewals[round % kAtOnce].refreshToken;
  }
  EXPECT_EQ(renewWith(*server, token).status, 200);
}

TIVREL_ON_EVERY_BACKEND(SessionRotation);

}  // namespace
}  // namespace tivrel::server::testing
