// Requests a hostile client sends, against the real service on 127.0.0.1: each ends in its
// refusal or a closed connection within bounds, every limit is enforced while reading (the
// process's peak memory stays put while hundreds of MiB are sent), and a normal request is still
// answered afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/server.h"
#include "tests/server/backends.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server::testing {
namespace {

using namespace std::chrono;
using ::tivrel::testing::RawConnection;

// A figure of this process's memory from /proc/self/status ("VmRSS", "VmHWM"), in KiB.
long memoryKiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

// Starts the peak (VmHWM) over at the memory in use now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Sends up to `total` bytes of `piece`, stopping when the server no longer takes them.
void sendRepeated(RawConnection& connection, const std::string& piece, std::size_t total) {
  for (std::size_t sent = 0; sent < total && connection.send(piece); sent += piece.size()) {
  }
}

const std::string kWordCheck =
    "POST /nikud/NikudText HTTP/1.1\r\nHost: t\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n";
constexpr std::size_t kHuge = 256u * 1024 * 1024;
const std::string kChunk = [] {
  const std::string data(64 * 1024, 'a');
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}();

struct Hostile {
  const char* name;
  std::function<void(RawConnection&)> send;
  std::set<int> statuses;  // what the first answer may be (0: none, the connection just closes)
};

class HostileRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = database_.serverConfig();
    config_.requestSeconds = 1;
    config_.keepAliveSeconds = 1;
    config_.hspellCommand = "/nonexistent/hspell";
    server_ = std::make_unique<Server>(config_);
    ASSERT_TRUE(server_->start());
  }
  // Whether a normal request is answered.
  bool healthy() {
    RawConnection connection(server_->port());
    connection.send("GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    return RawConnection::status(connection.read(seconds(10))) == 200;
  }

  TestDatabase database_{Backend::Sqlite};
  ServerConfig config_;
  std::unique_ptr<Server> server_;
};

TEST_F(HostileRequests, EndInARefusalOrAClosedConnectionWithoutSpendingMemory) {
  const Hostile cases[] = {
      {"OversizedChunkedBody",
       [](RawConnection& c) {
         c.send(kWordCheck + "Transfer-Encoding: chunked\r\n\r\n");
         sendRepeated(c, kChunk, kHuge);
       },
       {413, 0}},
      {"OversizedDeclaredBody",
       [](RawConnection& c) { c.send(kWordCheck + "Content-Length: 1000000000\r\n\r\n"); },
       {413}},
      {"BodyWithoutLength",  // no length: no body, and what follows is no request
       [](RawConnection& c) {
         c.send(kWordCheck + "\r\n");
         sendRepeated(c, std::string(64 * 1024, 'a'), kHuge);
       },
       {400, 0}},
      {"HugeHeaders",
       [](RawConnection& c) {
         c.send("GET /v1/health HTTP/1.1\r\nHost: t\r\n");
         sendRepeated(c, "X-Padding: " + std::string(1000, 'p') + "\r\n", 180u * 1024 * 1024);
       },
       {431, 0}},
      {"TooManyHeaders",
       [](RawConnection& c) {
         std::string request = "GET /v1/health HTTP/1.1\r\nHost: t\r\n";
         for (int i = 0; i < 500; ++i) request += "X-" + std::to_string(i) + ": 1\r\n";
         c.send(request + "\r\n");
       },
       {431}},
      {"SlowHeaders",  // one header line at a time, never done
       [](RawConnection& c) {
         c.send("GET /v1/health HTTP/1.1\r\nHost: t\r\n");
         for (int i = 0; i < 40 && c.send("X-Slow: 1\r\n"); ++i)
           std::this_thread::sleep_for(milliseconds(100));
       },
       {0}},
      {"IdleKeptAlive",  // one answer, then silence
       [](RawConnection& c) { c.send("GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n"); },
       {200}},
      {"OversizedRouteBody",  // within the largest route limit, over this route's
       [](RawConnection& c) {
         c.send(kWordCheck + "Content-Length: 4194304\r\n\r\n");
         sendRepeated(c, std::string(64 * 1024, 'a'), 4u * 1024 * 1024);
       },
       {413}},
  };
  resetPeakMemory();
  const long before = memoryKiB("VmRSS");
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(server_->port());
    ASSERT_TRUE(connection.connected());
    const auto start = steady_clock::now();
    c.send(connection);
    const std::string answer = connection.read(seconds(15));
    EXPECT_TRUE(connection.ended()) << "the server closes the connection";
    EXPECT_LT(steady_clock::now() - start, seconds(15));
    EXPECT_TRUE(c.statuses.count(RawConnection::status(answer))) << answer.substr(0, 200);
  }
  // The peak, not what is left: a body read whole and dropped leaves no trace in VmRSS.
  EXPECT_LT(memoryKiB("VmHWM") - before, 8 * 1024) << "KiB more at the peak than before";
  EXPECT_TRUE(healthy());
}

TEST_F(HostileRequests, ConnectionsBeyondTheLimitsAreRefusedAtOnce) {
  struct Case {
    const char* name;
    int ServerConfig::*limit;
    const char* refusedFrom;  // the address of the connection over the limit
    int status;
    const char* otherAddress;  // an address still served, or none
  };
  const Case cases[] = {
      {"PerAddress", &ServerConfig::maxConnectionsPerAddress, "127.0.0.1", 429, "127.0.0.2"},
      {"Total", &ServerConfig::maxConnections, "127.0.0.3", 503, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.reset();
    ServerConfig config = config_;
    config.keepAliveSeconds = 30;
    config.*c.limit = 4;
    server_ = std::make_unique<Server>(config);
    ASSERT_TRUE(server_->start());
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
      held.push_back(std::make_unique<RawConnection>(server_->port()));
      // An answered request shows the connection was taken in.
      held.back()->send("GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n");
      ASSERT_EQ(RawConnection::status(held.back()->read(seconds(10), "\r\n\r\n")), 200);
    }
    RawConnection refused(server_->port(), c.refusedFrom);
    refused.send("GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n");
    const std::string answer = refused.read(seconds(10));
    EXPECT_EQ(RawConnection::status(answer), c.status) << answer;
    EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer;
    EXPECT_TRUE(refused.ended());
    if (c.otherAddress) {
      RawConnection other(server_->port(), c.otherAddress);
      other.send("GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n");
      EXPECT_EQ(RawConnection::status(other.read(seconds(10), "\r\n\r\n")), 200);
    }
    held.clear();  // their places come free as soon as the server sees them close
    bool servedAgain = false;
    for (const auto end = steady_clock::now() + seconds(10);
         !servedAgain && steady_clock::now() < end;)
      servedAgain = healthy();
    EXPECT_TRUE(servedAgain);
  }
}

}  // namespace
}  // namespace tivrel::server::testing
