// Random bodies and paths thrown at every route: the service answers each one, crashes on
// none, and nothing refused changes what is stored. Two routes stay out: anonymous sign-up
// (it rightly creates an account whatever the body) and the message stream (it never ends).
// Then the same requests in random framings (chunked, without a length, declaring more than
// they send or than any route takes, sent slowly in pieces): each is answered or closed, the
// memory stays put and storage is unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "backends.h"
#include "server/storage/sqlite_connection.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server::testing {
namespace {

// Every row of every table, in a fixed order.
std::string snapshot(const std::filesystem::path& file) {
  SqliteConnection db(file.string());
  std::string all;
  for (const char* sql :
       {"SELECT collection || '/' || id || '=' || data FROM documents ORDER BY collection, id",
        "SELECT path || '=' || content_type || hex(bytes) || download_token FROM files ORDER BY "
        "path",
        "SELECT id || '=' || title || '|' || body FROM messages ORDER BY id"}) {
    auto& select = db.prepare(sql);
    while (select.step()) all += select.text(0) + "\n";
    db.resetAll();
  }
  return all;
}

// This process's peak memory (VmHWM) in KiB, and starting the peak over at the memory in use.
long peakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

class Fuzzer {
 public:
  explicit Fuzzer(unsigned seed) : random_(seed) {}

  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

  // A path segment: ordinary, hostile or random bytes.
  std::string segment() {
    static const std::vector<std::string> special = {"",
                                                     ".",
                                                     "..",
                                                     "%2F",
                                                     "%2E%2E",
                                                     "%00",
                                                     "_accounts",
                                                     "users",
                                                     "statistics",
                                                     "increment",
                                                     "create",
                                                     std::string(1600, 'a'),
                                                     "\xd7\xa9\xd7\x9c",
                                                     "%",
                                                     "a%2Fb",
                                                     "?x=1",
                                                     "#"};
    if (below(3) == 0) return pick(special);
    std::string text;
    for (std::size_t i = below(12); i > 0; --i) text.push_back(static_cast<char>(33 + below(94)));
    return text;
  }

  // The head and body of a request in a random framing.
  std::string framed(const std::string& method, const std::string& path, const std::string& body) {
    std::string head = method + " " + path + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n";
    switch (below(5)) {
      case 0: {  // chunked, in random pieces, sometimes a chunk declared past any limit
        std::string chunks;
        for (std::size_t at = 0; at < body.size();) {
          const std::size_t size = std::min(body.size() - at, 1 + below(64));
          chunks += hex(size) + "\r\n" + body.substr(at, size) + "\r\n";
          at += size;
        }
        if (below(4) == 0) chunks += "fffffffff\r\n";
        return head + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n";
      }
      case 1:  // no length at all
        return head + "\r\n" + body;
      case 2:  // declares more than it sends (it then waits for the request time)
        return head + "Content-Length: " + std::to_string(body.size() + 1 + below(100)) +
               "\r\n\r\n" + body;
      case 3:  // declares more than any route takes
        return head + "Content-Length: 99999999999\r\n\r\n" + body;
      default:
        return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
  }

  // A body: a known good shape, mutated; or random bytes.
  std::string body() {
    static const std::vector<std::string> shapes = {
        R"({"fields": {"winCount": 1, "m": {"a": [1, "x", null]}}})",
        R"({"increments": {"solo.wins.regular": 1}})",
        R"({"fields": {"t": {"$timestamp": "2026-12-22T21:00:00.000Z"}}})",
        R"({"idToken": "abc", "refreshToken": "def"})",
        "text=%D7%A9%D7%9C%D7%95%D7%9D&isLogged=false",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
        "]",
        ""};
    std::string text = pick(shapes);
    if (below(4) == 0) {
      text.clear();
      for (std::size_t i = below(300); i > 0; --i) text.push_back(static_cast<char>(below(256)));
      return text;
    }
    for (std::size_t i = below(6); i > 0; --i) {
      const std::size_t at = text.empty() ? 0 : below(text.size());
      switch (below(3)) {
        case 0:
          if (!text.empty()) text.erase(at, 1);
          break;
        case 1:
          text.insert(at, 1, "{}[]\",:.0-9e$\\"[below(15)]);
          break;
        default:
          if (!text.empty()) text[at] = static_cast<char>(below(256));
          break;
      }
    }
    return text;
  }

 private:
  static std::string hex(std::size_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%zx", n);
    return text;
  }
  std::mt19937 random_;
};

TEST(BadInputFuzz, RandomRequestsToEveryRouteChangeNothing) {
  TestDatabase database(Backend::Sqlite);
  RunningServer server(database);
  const auto [uid, token] = server.signUp();
  const auto [otherUid, otherToken] = server.signUp();
  {
    auto storage = database.open();
    storage->put("users", otherUid, {{"winCount", 3}});
    storage->put("users", uid, {{"winCount", 1}});
    storage->createIfAbsent("statistics", "5-3-2026", {{"solo", {{"wins", {{"regular", 0}}}}}});
  }
  const std::string before = snapshot(database.sqliteFile());

  // With the player's own token only documents it may not change are targeted, so even a
  // mutation that happens to be valid is refused; everything else goes without a valid token.
  const std::vector<std::string> guardedPrefixes = {"/v1/documents/users/" + otherUid,
                                                    "/v1/documents/todays_words/solo",
                                                    "/v1/documents/settings/currentVersion",
                                                    "/v1/documents/_accounts/" + uid,
                                                    "/v1/documents/statistics/5-3-2026/increment",
                                                    "/v1/documents/statistics/5-3-2026/create"};
  const std::vector<std::string> openPrefixes = {"/v1/documents/users/" + uid,
                                                 "/v1/documents",
                                                 "/v1/accounts/google",
                                                 "/v1/accounts/refresh",
                                                 "/v1/accounts/signout",
                                                 "/v1/files/Profiles/" + uid,
                                                 "/v1/files/Profiles/" + uid + "/url",
                                                 "/nikud/NikudText",
                                                 "/v1/health",
                                                 "/v1",
                                                 "/"};
  const std::vector<std::string> methods = {"GET", "PUT", "PATCH", "POST", "DELETE"};

  Fuzzer fuzz(20261222);
  httplib::Client http("127.0.0.1", server.port());
  int answered = 0;
  constexpr int kRequests = 1500;
  for (int i = 0; i < kRequests; ++i) {
    const bool guarded = fuzz.below(2) == 0;
    std::string path = guarded ? fuzz.pick(guardedPrefixes) : fuzz.pick(openPrefixes);
    for (std::size_t extra = fuzz.below(3); extra > 0; --extra)
      path.append("/").append(fuzz.segment());
    httplib::Headers headers;
    if (guarded)
      headers = bearer(token);
    else if (fuzz.below(2) == 0)
      headers = bearer(fuzz.segment());
    const std::string method = fuzz.pick(methods);
    const std::string body = fuzz.body();
    httplib::Result result =
        method == "GET"     ? http.Get(path.c_str(), headers)
        : method == "PUT"   ? http.Put(path.c_str(), headers, body, "application/json")
        : method == "PATCH" ? http.Patch(path.c_str(), headers, body, "application/json")
        : method == "POST"  ? http.Post(path.c_str(), headers, body, "application/json")
                            : http.Delete(path.c_str(), headers, body, "application/json");
    if (!result) continue;  // a request line the client itself could not send
    ++answered;
    EXPECT_TRUE(result->status >= 400 || method == "GET" || path.rfind("/nikud", 0) == 0)
        << method << " " << path.substr(0, 80) << " answered " << result->status;
  }
  EXPECT_GT(answered, kRequests / 2);
  EXPECT_EQ(snapshot(database.sqliteFile()), before);
  const auto health = server.client().Get("/v1/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

}  // namespace
}  // namespace tivrel::server::testing

namespace tivrel::server::testing {
namespace {

TEST(BadInputFuzz, RandomFramingsAreAnsweredOrClosedAndChangeNothing) {
  TestDatabase database(Backend::Sqlite);
  ServerConfig config = database.serverConfig();
  config.requestSeconds = 1;
  config.hspellCommand = "/nonexistent/hspell";
  Server server(config);
  ASSERT_TRUE(server.start());
  const std::string before = snapshot(database.sqliteFile());
  const std::vector<std::string> paths = {"/v1/documents/users/x", "/v1/documents/statistics/d",
                                          "/v1/accounts/refresh",  "/v1/files/Profiles/x",
                                          "/nikud/NikudText",      "/v1/health"};
  const std::vector<std::string> methods = {"GET", "PUT", "PATCH", "POST"};
  Fuzzer fuzz(20261225);
  resetPeakMemory();
  const long peakBefore = peakMemoryKiB();
  for (int i = 0; i < 40; ++i) {
    const std::string request = fuzz.framed(fuzz.pick(methods), fuzz.pick(paths), fuzz.body());
    SCOPED_TRACE(request.substr(0, 120));
    ::tivrel::testing::RawConnection connection(server.port());
    ASSERT_TRUE(connection.connected());
    const bool slow = fuzz.below(4) == 0;
    for (std::size_t at = 0; at < request.size();) {
      const std::size_t piece = slow ? 1 + fuzz.below(16) : request.size();
      if (!connection.send(std::string_view(request).substr(at, piece))) break;
      at += piece;
      if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::string answer = connection.read(std::chrono::seconds(10));
    EXPECT_TRUE(connection.ended()) << "answered or closed: " << answer.substr(0, 120);
    const int status = ::tivrel::testing::RawConnection::status(answer);
    EXPECT_TRUE(status == 0 || status == 200 || status >= 400) << answer.substr(0, 120);
  }
  EXPECT_LT(peakMemoryKiB() - peakBefore, 8 * 1024) << "KiB more at the peak than before";
  EXPECT_EQ(snapshot(database.sqliteFile()), before);
  ::tivrel::testing::RawConnection health(server.port());
  health.send("GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(::tivrel::testing::RawConnection::status(health.read(std::chrono::seconds(10))), 200);
}

}  // namespace
}  // namespace tivrel::server::testing
