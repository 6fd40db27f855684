// Clients that ask for large answers (larger than the system's socket buffers take) and never
// read them: what they have not taken is held
// in memory only up to a limit per client address, so the connections over it end at once
// (instead of holding their answers until the write time passes), and another address is
// still answered in full.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http/http_server.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server::testing {
namespace {

using namespace std::chrono;
using ::tivrel::testing::RawConnection;

constexpr std::size_t kAnswerBytes = 16 * 1024 * 1024;
const std::string kAsk = "GET /big HTTP/1.1\r\nHost: t\r\n\r\n";

TEST(UnsentAnswers, AreHeldOnlyUpToTheLimitPerAddress) {
  std::atomic<int> asked{0};
  http::Router router;
  router.get("/big", [&asked](const http::Request&, http::Response& response) {
    ++asked;
    response.setContent(std::string(kAnswerBytes, 'x'), "application/octet-stream");
  });
  http::TransportLimits limits;
  limits.unsentBytesPerAddress = 2 * kAnswerBytes;  // two answers held for one address
  limits.idleTime = minutes(1);                     // only the limit ends a connection soon
  http::HttpServer server(std::move(router), limits, 4);
  ASSERT_TRUE(server.listen("127.0.0.1", 0));

  constexpr int kNeverReading = 12;
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < kNeverReading; ++i) {
    // A small receive buffer, so that the server's write stops soon.
    held.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.1", 4096));
    ASSERT_TRUE(held.back()->connected());
    ASSERT_TRUE(held.back()->send(kAsk));
  }
  // Once every request has reached its route: without the limit all of them stay open (for
  // the write time, or idle once written).
  for (const auto end = steady_clock::now() + seconds(10);
       asked < kNeverReading && steady_clock::now() < end;)
    std::this_thread::sleep_for(milliseconds(20));
  ASSERT_EQ(asked, kNeverReading);
  std::size_t open = server.openConnections();
  for (const auto end = steady_clock::now() + seconds(10); open > 2 && steady_clock::now() < end;
       open = server.openConnections())
    std::this_thread::sleep_for(milliseconds(20));
  EXPECT_LE(open, 2u) << "connections still holding unsent answers";

  RawConnection other(server.port(), "127.0.0.2");
  other.send("GET /big HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  const std::string answer = other.read(seconds(10));
  EXPECT_EQ(RawConnection::status(answer), 200);
  EXPECT_GE(answer.size(), kAnswerBytes);
  server.stop();
}

}  // namespace
}  // namespace tivrel::server::testing
