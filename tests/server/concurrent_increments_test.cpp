// Many players finishing games at once: concurrent increments of one statistics document
// through the real routes lose nothing.
#include <atomic>
#include <mutex>
#include <thread>

#include "backend_test.h"

namespace tivrel::server::testing {
namespace {

// Drives many HTTP client threads at one document and checks that the stored counters match the
// number of increments sent. Each test signs up one player, stores a zeroed document, lets every
// thread post with that player's token, joins the threads, and then reads the document through a
// storage handle of its own rather than a route. One test loads a single server, the other splits
// the load between two servers over the same database. The atomic count of 200 answers tells a
// refused request apart from an acknowledged one whose effect was lost.
class ConcurrentIncrementsTest : public BackendTest {};

TEST_P(ConcurrentIncrementsTest, SixtyFourClientsOfFiveHundredIncrementsLoseNone) {
  RunningServer server(database());
  const auto [uid, token] = server.signUp();
  const std::string day = "/v1/documents/statistics/22-12-2026";
  const std::string zero = R"({"fields": {
      "ad": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}},
      "solo": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}}}})";
  ASSERT_EQ(bodyJson(server.client().Post((day + "/create").c_str(), bearer(token), zero,
                                          "application/json"))["result"],
            "created");

  constexpr int kClients = 64;
  constexpr int kIncrements = 500;
  std::atomic<int> acknowledged{0};
  std::mutex failureMutex;
  std::string failure;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The loop index is captured by value because it moves on while the thread runs; the rest is
    // captured by reference and stays alive until the joins below.
    clients.emplace_back([&, c] {
      // A client per thread, with its connection kept open, lets the 500 requests overlap with
      // those of other threads instead of queueing on a shared client.
      httplib::Client http("127.0.0.1", server.port());
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      // Half the clients count both columns, so several paths change in one document.
      const std::string body =
          c % 2 == 0 ? R"({"increments": {"solo.wins.regular": 1}})"
                     : R"({"increments": {"solo.wins.regular": 1, "ad.loses.extra": 1}})";
      for (int i = 0; i < kIncrements; ++i) {
        const auto result =
            http.Post((day + "/increment").c_str(), bearer(token), body, "application/json");
        // A result without a response converts to false, so the status may be read only after that
        // check.
        if (result && result->status == 200) {
          ++acknowledged;
        } else {
          // Several threads may fail at once and a string is not atomic, so writes take the lock.
          // Only the latest failure is kept; it is read without the lock after the joins.
          std::lock_guard lock(failureMutex);
          failure = result ? "status " + std::to_string(result->status) + " " + result->body
                           : "transport error " + httplib::to_string(result.error());
        }
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(acknowledged.load(), kClients * kIncrements) << "last failure: " << failure;
  const auto stored = database().open()->get("statistics", "22-12-2026");
  ASSERT_TRUE(stored);
  // All 64 clients count this column: 64 * 500 = 32000.
  EXPECT_EQ((*stored)["solo"]["wins"]["regular"], kClients * kIncrements);
  // Only the 32 odd-numbered clients send this path: 32 * 500 = 16000.
  EXPECT_EQ((*stored)["ad"]["loses"]["extra"], kClients / 2 * kIncrements);
  EXPECT_EQ((*stored)["solo"]["loses"]["extra"], 0);
}

TEST_P(ConcurrentIncrementsTest, TwoInstancesOnOneDatabaseCountTogether) {
  // Both instances share the data folder, so each accepts the other's tokens.
  RunningServer first(database());
  RunningServer second(database());
  const auto [uid, token] = first.signUp();
  const std::string me = "/v1/documents/users/" + uid;
  ASSERT_EQ(first.client()
                .Put(me.c_str(), bearer(token), R"({"fields": {"n": 0}})", "application/json")
                ->status,
            200);
  constexpr int kClients = 16;
  constexpr int kIncrements = 200;
  std::atomic<int> acknowledged{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      // Even clients talk to the first server and odd ones to the second, 8 * 200 = 1600
      // increments each, so neither server alone can account for the expected 3200.
      httplib::Client http("127.0.0.1", (c % 2 == 0 ? first : second).port());
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      for (int i = 0; i < kIncrements; ++i) {
        const auto result = http.Post((me + "/increment").c_str(), bearer(token),
                                      R"({"increments": {"n": 1}})", "application/json");
        if (result && result->status == 200) ++acknowledged;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(acknowledged.load(), kClients * kIncrements);
  EXPECT_EQ(database().open()->get("users", uid), (Json{{"n", kClients * kIncrements}}));
}

TIVREL_ON_EVERY_BACKEND(ConcurrentIncrementsTest);

}  // namespace
}  // namespace tivrel::server::testing
