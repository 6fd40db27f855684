// Increments with an Idempotency-Key over HTTP on 127.0.0.1: applied at most once per caller
// and key, a replay answers as the first application did, and bad keys are refused.
#include "server/documents/idempotent_increment.h"

#include <thread>

#include "backend_test.h"

namespace tivrel::server::testing {
namespace {

const char* const kDay = "/v1/documents/statistics/5-3-2026";
const char* const kZero = R"({"fields": {
    "ad": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}},
    "solo": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}}}})";
const char* const kWin = R"({"increments": {"solo.wins.regular": 1}})";
const char* const kLoss = R"({"increments": {"solo.loses.regular": 1}})";

class IdempotentIncrementTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    server_ = std::make_unique<RunningServer>(database());
  }

  // One increment by the player with this token; the status and JSON body.
  std::pair<int, Json> increment(const std::string& token, const char* body,
                                 const std::optional<std::string>& key,
                                 const std::string& path = kDay) {
    auto headers = bearer(token);
    if (key) headers.emplace("Idempotency-Key", *key);
    auto result =
        server_->client().Post((path + "/increment").c_str(), headers, body, "application/json");
    if (!result) return {0, Json()};
    return {result->status, bodyJson(result)};
  }

  void createDay(const std::string& token) {
    auto result = server_->client().Post((std::string(kDay) + "/create").c_str(), bearer(token),
                                         kZero, "application/json");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
  }

  Json counter(const char* game, const char* result, const char* column) {
    return (*database().open()->get("statistics", "5-3-2026"))[game][result][column];
  }

  std::unique_ptr<RunningServer> server_;
};

TEST_P(IdempotentIncrementTest, EachCallerAndKeyCountsOnce) {
  const auto [alice, aliceToken] = server_->signUp();
  const auto [bob, bobToken] = server_->signUp();
  createDay(aliceToken);
  struct Step {
    const std::string* token;
    const char* body;
    std::optional<std::string> key;
    int status;
    int winsAfter;
    int lossesAfter;
  };
  const Step steps[] = {
      {&aliceToken, kWin, "5-3-2026/solo/1", 200, 1, 0},
      {&aliceToken, kWin, "5-3-2026/solo/1", 200, 1, 0},  // a replay: the same answer, no change
      {&aliceToken, kWin, "5-3-2026/solo/2", 200, 2, 0},  // another key counts
      {&bobToken, kWin, "5-3-2026/solo/1", 200, 3, 0},    // another caller's same key is its own
      {&bobToken, kWin, "5-3-2026/solo/1", 200, 3, 0},
      {&aliceToken, kLoss, "5-3-2026/solo/1", 409, 3, 0},  // a key is not reused for another change
      {&aliceToken, kWin, std::nullopt, 200, 4, 0},        // without a key every call counts
      {&aliceToken, kWin, std::nullopt, 200, 5, 0},
      {&aliceToken, kLoss, "a\tb", 400, 5, 0},
      {&aliceToken, kLoss, std::string(129, 'k'), 400, 5, 0},
      {&aliceToken, kLoss, "מפתח", 400, 5, 0},
      {&aliceToken, kLoss, std::string(128, 'k'), 200, 5, 1},
      {&aliceToken, kLoss, " ~!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}", 200, 5, 2},
  };
  int index = 0;
  for (const Step& step : steps) {
    const auto [status, body] = increment(*step.token, step.body, step.key);
    EXPECT_EQ(status, step.status) << "step " << index << ": " << body.dump();
    if (status == 200) {
      EXPECT_EQ(body, (Json{{"result", "incremented"}})) << "step " << index;
    }
    EXPECT_EQ(counter("solo", "wins", "regular"), step.winsAfter) << "step " << index;
    EXPECT_EQ(counter("solo", "loses", "regular"), step.lossesAfter) << "step " << index;
    ++index;
  }
}

TEST_P(IdempotentIncrementTest, AMissingDocumentRecordsNothingSoTheKeyStillCounts) {
  const auto [uid, token] = server_->signUp();
  EXPECT_EQ(increment(token, kWin, "k").first, 404);
  createDay(token);
  EXPECT_EQ(increment(token, kWin, "k").first, 200);
  EXPECT_EQ(increment(token, kWin, "k").first, 200);
  EXPECT_EQ(counter("solo", "wins", "regular"), 1);
}

TEST_P(IdempotentIncrementTest, KeyedAndAccessChecksStillApply) {
  const auto [uid, token] = server_->signUp();
  createDay(token);
  EXPECT_EQ(increment(token, R"({"increments": {"solo.wins.regular": 2}})", "k").first, 403);
  EXPECT_EQ(increment("", kWin, "k").first, 401);
  EXPECT_EQ(counter("solo", "wins", "regular"), 0);
  EXPECT_EQ(server_->client().Get("/v1/documents/_increment_keys/" + uid, bearer(token))->status,
            403)
      << "players never reach the keys";
}

// Many tries of one key at once (a client retrying while its first try is still under way),
// through two instances that share the database, count once; distinct keys all count.
TEST_P(IdempotentIncrementTest, ConcurrentTriesOfOneKeyCountOnce) {
  const auto [uid, token] = server_->signUp();
  createDay(token);
  RunningServer other(database());
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i, token = token] {
      const auto send = [&](const char* body, const std::string& key) {
        auto headers = bearer(token);
        headers.emplace("Idempotency-Key", key);
        auto& via = i % 2 ? other : *server_;
        const auto result = via.client().Post((std::string(kDay) + "/increment").c_str(), headers,
                                              body, "application/json");
        EXPECT_TRUE(result && result->status == 200) << key;
      };
      send(kWin, "same");
      send(kLoss, "loss-" + std::to_string(i));
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter("solo", "wins", "regular"), 1);
  EXPECT_EQ(counter("solo", "loses", "regular"), 16);
}

// Keys are remembered for kIdempotencyKeyDays: a key older than that, purged when the caller
// records a new one, counts again.
TEST_P(IdempotentIncrementTest, KeysAreForgottenAfterTheirDays) {
  const auto storage = database().open();
  storage->put("statistics", "5-3-2026", Json::parse(kZero)["fields"]);
  DocumentRequest request;
  request.collection = "statistics";
  request.id = "5-3-2026";
  request.operation = DocumentOperation::Increment;
  request.increments = {{"solo.wins.regular", 1}};
  const auto start = std::chrono::system_clock::now();
  const auto later = [&](int days) { return start + std::chrono::hours(24 * days); };
  struct Step {
    const char* key;
    int day;
    int winsAfter;
  };
  const Step steps[] = {{"old", 0, 1},
                        {"old", kIdempotencyKeyDays - 1, 1},
                        {"new", kIdempotencyKeyDays + 1, 2},  // purges "old"
                        {"old", kIdempotencyKeyDays + 1, 3},
                        {"new", kIdempotencyKeyDays + 2, 3}};
  for (const Step& step : steps) {
    EXPECT_EQ(incrementOnce(*storage, "player", step.key, request, later(step.day)).status, 200);
    EXPECT_EQ(counter("solo", "wins", "regular"), step.winsAfter) << step.key << " " << step.day;
  }
}

TIVREL_ON_EVERY_BACKEND(IdempotentIncrementTest);

}  // namespace
}  // namespace tivrel::server::testing
