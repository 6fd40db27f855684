// The service's stop with connections still open: it ends them instead of waiting out the
// keep-alive time (5 s) that an idle connection would otherwise hold a request thread for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "server/server.h"
#include "tests/server/backends.h"

namespace tivrel::server::testing {
namespace {

using namespace std::chrono;

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the peer ends the connection; what arrived.
std::string readToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, n);
  return text;
}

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
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    if (c.askFirst) {
      const std::string request = "GET /nothing HTTP/1.1\r\nHost: test\r\n\r\n";
      ASSERT_EQ(::send(fd, request.data(), request.size(), 0),
                static_cast<ssize_t>(request.size()));
      char buffer[256];
      ASSERT_GT(::recv(fd, buffer, sizeof buffer, 0), 0) << "the answer";
    }
    const auto start = steady_clock::now();
    server.stop();
    EXPECT_LT(steady_clock::now() - start, seconds(2));
    readToEnd(fd);  // returns: the server closed its end
    ::close(fd);
  }
}

}  // namespace
}  // namespace tivrel::server::testing
