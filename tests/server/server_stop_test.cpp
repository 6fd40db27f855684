// The service's stop with connections still open: it ends them instead of waiting out the
// keep-alive time (5 s) that an idle connection would otherwise hold a request thread for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/server.h"
#include "tests/server/backends.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server::testing {
namespace {

using namespace std::chrono;
using tivrel::testing::RawConnection;

TEST(ServerStop, EndsOpenConnectionsInsteadOfWaitingOutTheirKeepAlive) {
  struct Case {
    const char* name;
    bool askFirst;  // one request answered before the connection goes idle
  };
  for (const Case& c : {Case{"IdleAfterAnAnswer", true}, Case{"OpenedButSilent", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ServerConfig config;
    config.listenHost = "127.0.0.1";
    config.port = 0;
    config.dataDir = dir.path().string();
    Server server(config);
    ASSERT_TRUE(server.start());
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.connected());
    if (c.askFirst) {
      ASSERT_TRUE(connection.send("GET /nothing HTTP/1.1\r\nHost: test\r\n\r\n"));
      ASSERT_GT(RawConnection::status(connection.read(seconds(5), "\r\n\r\n")), 0) << "the answer";
    }
    const auto start = steady_clock::now();
    server.stop();
    EXPECT_LT(steady_clock::now() - start, seconds(2));
    connection.read(seconds(5));
    EXPECT_TRUE(connection.ended()) << "the server closed its end";
  }
}

}  // namespace
}  // namespace tivrel::server::testing
