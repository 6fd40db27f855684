// The per-address limit on sign-ups, sign-ins and word checks: a token bucket (with a clock
// the test moves), and through the real service on 127.0.0.1, 429 with Retry-After for one
// address while another is still served.
#include "server/http/rate_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/server.h"
#include "tests/server/backends.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server::testing {
namespace {

using namespace std::chrono;
using ::tivrel::testing::RawConnection;

TEST(RateLimit, AllowsABurstThenOneRequestPerIntervalForEachAddress) {
  // The limiter reads this variable through the lambda, so moving it forward passes minutes
  // without sleeping.
  auto now = steady_clock::now();
  http::RateLimit limit(2, [&now] { return now; });  // one every 30 s, two at once
  // Each step first advances the shared clock by `after`; an empty `wait` means the request is let
  // through. A refused try costs nothing: told 30 s at time 0, "a" is told 10 s at 20 s and passes
  // at 30 s. The idle 600 s would earn 20 tokens, but the bucket holds 2, so the third request
  // after them waits again.
  const struct {
    seconds after;
    const char* address;
    std::optional<seconds> wait;
  } steps[] = {
      {seconds(0), "a", std::nullopt}, {seconds(0), "a", std::nullopt},
      {seconds(0), "a", seconds(30)},  {seconds(0), "b", std::nullopt},
      {seconds(20), "a", seconds(10)}, {seconds(10), "a", std::nullopt},
      {seconds(0), "a", seconds(30)},  {seconds(600), "a", std::nullopt},
      {seconds(0), "a", std::nullopt}, {seconds(0), "a", seconds(30)},
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    now += s.after;
    EXPECT_EQ(limit.take(s.address), s.wait);
  }
}

TEST(RateLimit, TheServiceAnswers429WithRetryAfterToOneAddressOnly) {
  struct Case {
    const char* name;
    // A pointer to member, so one loop can lower a different limit for each case.
    int ServerConfig::*setting;
    std::string request;  // without its body's length and the body
    std::string body;
  };
  const std::string json = "Content-Type: application/json\r\n";
  const Case cases[] = {
      {"SignUp", &ServerConfig::signInsPerMinute, "POST /v1/accounts/anonymous HTTP/1.1\r\n" + json,
       "{}"},
      {"GoogleSignIn", &ServerConfig::signInsPerMinute,
       "POST /v1/accounts/google HTTP/1.1\r\n" + json, R"({"idToken": "x"})"},
      {"WordCheck", &ServerConfig::wordChecksPerMinute,
       "POST /nikud/NikudText HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n",
       "text=abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case starts with full buckets; the two sign-in cases use the same
    // setting and must not spend each other's requests.
    TestDatabase database(Backend::Sqlite);
    ServerConfig config = database.serverConfig();
    config.*c.setting = 3;
    Server server(config);
    ASSERT_TRUE(server.start());
    const std::string request = c.request + "Host: t\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(c.body.size()) + "\r\n\r\n" + c.body;
    const auto ask = [&](const char* from) {
      // Every request opens its own connection from the given loopback address, so the count has
      // to follow the address and not the connection.
      RawConnection connection(server.port(), from);
      connection.send(request);
      return connection.read(seconds(10));
    };
    // Any status but 429 will do, since a request let through may still fail for its own reasons,
    // as the made-up idToken can.
    for (int i = 0; i < 3; ++i) EXPECT_NE(RawConnection::status(ask("127.0.0.1")), 429) << i;
    const std::string refused = ask("127.0.0.1");
    EXPECT_EQ(RawConnection::status(refused), 429) << refused;
    // Three a minute is one every 60 / 3 = 20 s, the wait once the burst of three is spent.
    EXPECT_NE(refused.find("Retry-After: 20\r\n"), std::string::npos) << refused;
    EXPECT_NE(RawConnection::status(ask("127.0.0.2")), 429);
  }
}

}  // namespace
}  // namespace tivrel::server::testing
