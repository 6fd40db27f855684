// An acknowledged write survives kill -9 of the server that acknowledged it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "backends.h"

namespace tivrel::server::testing {
namespace {

// Starts a server in a child process over the folder; answers its pid and port.
std::pair<pid_t, int> startChildServer(const TestDatabase& database) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, 0};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    Server server(database.serverConfig());
    const int port = server.start() ? server.port() : -1;
    if (write(pipeEnds[1], &port, sizeof port) != sizeof port) _exit(1);
    while (true) pause();
  }
  close(pipeEnds[1]);
  int port = -1;
  if (read(pipeEnds[0], &port, sizeof port) != sizeof port) port = -1;
  close(pipeEnds[0]);
  return {child, port};
}

TEST(Durability, AcknowledgedWritesSurviveKillNine) {
  TestDatabase database(Backend::Sqlite);
  const auto [child, port] = startChildServer(database);
  ASSERT_GT(child, 0);
  ASSERT_GT(port, 0);

  httplib::Client http("127.0.0.1", port);
  const auto signedUp = bodyJson(http.Post("/v1/accounts/anonymous"));
  const std::string uid = signedUp.value("uid", "");
  const std::string token = signedUp.value("idToken", "");
  ASSERT_FALSE(uid.empty());
  const std::string me = "/v1/documents/users/" + uid;
  ASSERT_EQ(
      http.Put(me.c_str(), bearer(token), R"({"fields": {"n": 0}})", "application/json")->status,
      200);

  // Writers keep writing; each counts only what the server acknowledged. The kill lands
  // while requests are in flight.
  constexpr int kWriters = 8;
  std::atomic<int> acknowledged{0};
  std::atomic<bool> killed{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      const std::string increment = me + "/increment";
      while (!killed) {
        const auto result = client.Post(increment.c_str(), bearer(token),
                                        R"({"increments": {"n": 1}})", "application/json");
        if (result && result->status == 200) ++acknowledged;
      }
    });
  }
  // Bounded wait for a few hundred acknowledged writes before the kill.
  for (int waited = 0; acknowledged < 400 && waited < 30000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(child, SIGKILL);
  killed = true;
  int status = 0;
  waitpid(child, &status, 0);
  for (auto& writer : writers) writer.join();
  EXPECT_TRUE(WIFSIGNALED(status));

  const auto stored = database.open()->get("users", uid);
  ASSERT_TRUE(stored);
  const int n = (*stored)["n"].get<int>();
  // Every acknowledged increment is there; at most the ones in flight at the kill are extra.
  EXPECT_GE(n, acknowledged.load());
  EXPECT_LE(n, acknowledged.load() + kWriters);
}

}  // namespace
}  // namespace tivrel::server::testing
