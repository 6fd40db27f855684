// Random bodies and paths thrown at every route: the service answers each one, crashes on
// none, and nothing refused changes what is stored. Two routes stay out: anonymous sign-up
// (it rightly creates an account whatever the body) and the message stream (it never ends).
#include <gtest/gtest.h>

#include <random>

#include "backends.h"
#include "server/storage/sqlite_connection.h"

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
