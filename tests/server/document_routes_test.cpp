// The document routes over HTTP on 127.0.0.1: outcomes, access rules and refusals.
#include <limits>
#include <thread>

#include "backend_test.h"

namespace tivrel::server::testing {
namespace {

// Sends real HTTP requests to a running server and compares both the answers and what the storage
// holds afterwards. For each test the fixture starts a server on the test database and signs up
// one player, whose id and token the tests reuse. Requests go through one helper that returns the
// status and parsed body, while seeding and final checks often use a separate storage handle,
// bypassing the access rules and the routes. The refusal tests therefore check two things: the
// answer, and that the stored documents are unchanged.
class DocumentRoutesTest : public BackendTest {
 protected:
  // The base class runs first because the server needs its database. A skip raised there leaves
  // only the base function, so it is checked again here before a server is started.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    server_ = std::make_unique<RunningServer>(database());
    std::tie(uid_, token_) = server_->signUp();
  }
  RunningServer& server() { return *server_; }

  // Sends one request; answers its status and JSON body.
  std::pair<int, Json> send(const std::string& method, const std::string& path,
                            const std::string& body, const std::string& token) {
    auto http = server_->client();
    // An empty token sends no authorization header at all, which differs from sending a wrong one;
    // both cases are tested.
    const auto headers = token.empty() ? httplib::Headers() : bearer(token);
    // A method other than GET, PUT or PATCH is sent as POST, and the body is ignored for GET.
    httplib::Result result =
        method == "GET"     ? http.Get(path.c_str(), headers)
        : method == "PUT"   ? http.Put(path.c_str(), headers, body, "application/json")
        : method == "PATCH" ? http.Patch(path.c_str(), headers, body, "application/json")
                            : http.Post(path.c_str(), headers, body, "application/json");
    // Status 0 stands for a request that got no response; it equals no status the tests expect, so
    // a transport failure shows up as a mismatch.
    if (!result) return {0, Json()};
    return {result->status, bodyJson(result)};
  }

  // Held by pointer because it can be built only in SetUp, once the database is there and the test
  // is known not to be skipped.
  std::unique_ptr<RunningServer> server_;
  std::string uid_;
  std::string token_;
};

TEST_P(DocumentRoutesTest, EachWriteSaysWhatHappened) {
  const std::string me = "/v1/documents/users/" + uid_;
  struct Step {
    const char* method;
    std::string path;
    const char* body;
    const char* result;
  };
  // The order matters, as each step works on the document left by the one before. The PUT sets
  // winCount to 0 and the increment makes it 1; "stats.days" does not exist yet, so the increment
  // creates the map and counts from zero to 1. The final create finds the document and must leave
  // its id alone.
  const Step steps[] = {
      {"PUT", me, R"({"fields": {"id": "x", "winCount": 0, "isOnline": false}})", "written"},
      {"PATCH", me,
       R"({"fields": {"isOnline": true, "lastOnline": {"$timestamp": "2026-12-22T21:00:00.000Z"}}})",
       "updated"},
      {"POST", me + "/increment", R"({"increments": {"winCount": 1, "stats.days": 1}})",
       "incremented"},
      {"POST", me + "/create", R"({"fields": {"id": "replaced?"}})", "exists"},
  };
  for (const auto& step : steps) {
    const auto [status, body] = send(step.method, step.path, step.body, token_);
    EXPECT_EQ(status, 200) << step.method << " " << step.path << " " << body.dump();
    EXPECT_EQ(body.value("result", ""), step.result) << step.method;
  }
  const auto [status, body] = send("GET", me, "", token_);
  ASSERT_EQ(status, 200);
  EXPECT_EQ(body["exists"], true);
  // The whole map is compared, so a field lost by the PATCH or an id replaced by the refused
  // create would show.
  EXPECT_EQ(body["fields"],
            Json::parse(R"({"id": "x", "winCount": 1, "isOnline": true, "stats": {"days": 1},
                "lastOnline": {"$timestamp": "2026-12-22T21:00:00.000Z"}})"));
}

// Reading an absent document is a normal answer without a "fields" key, while updating or
// incrementing it is a 404.
TEST_P(DocumentRoutesTest, MissingDocumentsReadAsAbsentAndRefuseUpdates) {
  const std::string me = "/v1/documents/users/" + uid_;
  EXPECT_EQ(send("GET", me, "", token_).second, (Json{{"exists", false}}));
  EXPECT_EQ(send("PATCH", me, R"({"fields": {"isOnline": false}})", token_).first, 404);
  EXPECT_EQ(send("POST", me + "/increment", R"({"increments": {"winCount": 1}})", token_).first,
            404);
  // Confirms that neither refused request created the document as a side effect.
  EXPECT_FALSE(database().open()->get("users", uid_));
}

TEST_P(DocumentRoutesTest, PlayersCreateAndCountStatisticsTheAllowedWay) {
  const std::string day = "/v1/documents/statistics/5-3-2026";
  const std::string zero = R"({"fields": {
      "ad": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}},
      "solo": {"wins": {"regular": 0, "extra": 0}, "loses": {"regular": 0, "extra": 0}}}})";
  EXPECT_EQ(send("POST", day + "/create", zero, token_).second["result"], "created");
  EXPECT_EQ(send("POST", day + "/increment", R"({"increments": {"solo.loses.regular": 1}})", token_)
                .second["result"],
            "incremented");
  // The counter already stands at 1 here, so a create that overwrote the day would reset it and
  // the next decrement would end at -1 instead of 0.
  EXPECT_EQ(send("POST", day + "/create", zero, token_).second["result"], "exists");
  // Moves one game from a loss to an extra win in a single request: loses.regular goes from 1 to 0
  // and wins.extra from 0 to 1.
  EXPECT_EQ(send("POST", day + "/increment",
                 R"({"increments": {"solo.loses.regular": -1, "solo.wins.extra": 1}})", token_)
                .first,
            200);
  const auto fields = send("GET", day, "", token_).second["fields"];
  EXPECT_EQ(fields["solo"]["wins"]["extra"], 1);
  EXPECT_EQ(fields["solo"]["loses"]["regular"], 0);
  EXPECT_EQ(fields["ad"]["wins"]["regular"], 0);
}

TEST_P(DocumentRoutesTest, RefusedRequestsAnswerWhyAndChangeNothing) {
  const auto [otherUid, otherToken] = server().signUp();
  auto storage = database().open();
  // Seeded directly in storage with non-zero values, so that a refused write which still took
  // effect would be visible at the end.
  storage->put("users", otherUid, {{"winCount", 5}});
  storage->put("todays_words", "solo", {{"word", "שלום"}});
  storage->put("statistics", "5-3-2026", {{"solo", {{"wins", {{"regular", 2}}}}}});
  // Nothing is seeded here; whatever the database holds for this document, even if absent, is what
  // must be found again.
  const auto settingsBefore = storage->get("settings", "currentVersion");
  const std::string other = "/v1/documents/users/" + otherUid;
  const std::string me = "/v1/documents/users/" + uid_;
  const std::string day = "/v1/documents/statistics/5-3-2026";
  const std::string token = token_;
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    std::string token;
    int status;
  };
  // The rows run from rights (403), through missing or altered tokens (401), to malformed input
  // (400), an unknown action (404) and an oversized body (413). "%2E" decodes to ".", so ids are
  // judged after decoding.
  const Case cases[] = {
      {"GET", other, "", token, 403},
      {"PUT", other, R"({"fields": {"winCount": 0}})", token, 403},
      {"PATCH", other, R"({"fields": {"winCount": 0}})", token, 403},
      {"POST", other + "/increment", R"({"increments": {"winCount": 1}})", token, 403},
      {"PUT", "/v1/documents/todays_words/solo", R"({"fields": {"word": "אאאאא"}})", token, 403},
      {"PATCH", "/v1/documents/settings/currentVersion", R"({"fields": {"x": 0}})", token, 403},
      {"POST", day + "/increment", R"({"increments": {"solo.wins.regular": 5}})", token, 403},
      {"POST", day + "/increment", R"({"increments": {"solo.wins.total": 1}})", token, 403},
      {"PUT", day, R"({"fields": {}})", token, 403},
      {"POST", day + "/create", R"({"fields": {"solo": 1}})", token, 403},
      {"GET", "/v1/documents/_accounts/" + uid_, "", token, 403},
      {"PUT", other, R"({"fields": {"winCount": 0}})", "", 401},
      {"PUT", other, R"({"fields": {"winCount": 0}})", token + "x", 401},
      {"GET", me, "", "not-a-token", 401},
      {"PUT", me, R"({"fields": {"winCount": 1.5}})", token, 400},
      {"PUT", me, R"({"fields": )", token, 400},
      {"PUT", me, R"({"winCount": 1})", token, 400},
      {"PATCH", me, R"({"fields": {"a..b": 1}})", token, 400},
      {"PUT", "/v1/documents/users/" + std::string(1501, 'a'), R"({"fields": {}})", token, 400},
      {"PUT", "/v1/documents/users/..", R"({"fields": {}})", token, 400},
      {"PUT", "/v1/documents/users/%2E", R"({"fields": {}})", token, 400},
      {"PUT", "/v1/documents/users/a/b", R"({"fields": {}})", token, 400},
      {"PUT", "/v1/documents/users/", R"({"fields": {}})", token, 400},
      {"POST", me + "/replace", R"({"fields": {}})", token, 404},
      {"PUT", me, std::string(3 * 1024 * 1024, ' '), token, 413},
  };
  for (const auto& c : cases) {
    const auto [status, body] = send(c.method, c.path, c.body, c.token);
    EXPECT_EQ(status, c.status) << c.method << " " << c.path.substr(0, 60);
    // The presence check must come first, since looking up a missing key in a constant JSON object
    // is undefined.
    EXPECT_TRUE(body.contains("error") && body["error"].is_string() &&
                !body["error"].get<std::string>().empty())
        << c.method << " " << c.path.substr(0, 60) << " answered " << body.dump();
  }
  EXPECT_EQ(storage->get("users", otherUid), (Json{{"winCount", 5}}));
  // Several rows aim at the player's own document, which never existed, so any of them slipping
  // through would create it.
  EXPECT_FALSE(storage->get("users", uid_));
  EXPECT_EQ(storage->get("todays_words", "solo"), (Json{{"word", "שלום"}}));
  EXPECT_EQ(storage->get("settings", "currentVersion"), settingsBefore);
  EXPECT_EQ(storage->get("statistics", "5-3-2026"), (Json{{"solo", {{"wins", {{"regular", 2}}}}}}));
}

// The limit applies to the document that results from an update. Two halves of 700 KiB make 1400
// KiB and are refused, yet the last PATCH passes although it carries a half too, because it
// shortens "a" in the same step.
TEST_P(DocumentRoutesTest, UpdatesThatWouldGrowPastOneMebibyteAreRefused) {
  const std::string me = "/v1/documents/users/" + uid_;
  const std::string half(700 * 1024, 'x');
  ASSERT_EQ(send("PUT", me, Json{{"fields", {{"a", half}}}}.dump(), token_).first, 200);
  EXPECT_EQ(send("PATCH", me, Json{{"fields", {{"b", half}}}}.dump(), token_).first, 413);
  EXPECT_EQ(send("PATCH", me, Json{{"fields", {{"a", "short"}, {"b", half}}}}.dump(), token_).first,
            200);
  EXPECT_EQ(database().open()->get("users", uid_), (Json{{"a", "short"}, {"b", half}}));
}

TEST_P(DocumentRoutesTest, ConcurrentUpdatesNeverGrowADocumentPastTheLimit) {
  const std::string me = "/v1/documents/users/" + uid_;
  ASSERT_EQ(send("PUT", me, R"({"fields": {"id": "x"}})", token_).first, 200);
  // Each update fits alone; together they are more than twice the limit.
  constexpr int kWriters = 8;
  const std::string part(300 * 1024, 'x');
  // Sized before the threads start, so each one writes its own element and no lock is needed.
  std::vector<int> statuses(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      const Json body = {{"fields", {{std::string("k").append(std::to_string(i)), part}}}};
      statuses[i] = send("PATCH", me, body.dump(), token_).first;
    });
  // Statuses and the document are read only after every writer has finished.
  for (auto& writer : writers) writer.join();
  const auto document = database().open()->get("users", uid_);
  ASSERT_TRUE(document);
  // With parts of 300 KiB, three fit in 1 MiB (900 KiB) and a fourth would reach 1200 KiB. Which
  // writers get in depends on timing, so the test fixes only the limit. A size check made apart
  // from the write could let several through on the same old size.
  EXPECT_LE(document->dump().size(), kMaxDocumentSize);
  for (int i = 0; i < kWriters; ++i) {
    EXPECT_TRUE(statuses[i] == 200 || statuses[i] == 413) << statuses[i];
    // The answer and the content must agree both ways: an accepted part is stored, and a refused
    // one leaves no key.
    EXPECT_EQ(statuses[i] == 200, document->contains(std::string("k").append(std::to_string(i))))
        << i;
  }
}

TEST_P(DocumentRoutesTest, IncrementsAndCreatesAreHeldToTheSizeLimitToo) {
  const std::string me = "/v1/documents/users/" + uid_;
  // {"a":"…"} exactly at the limit: a new counter would take it over.
  const Json full = {{"a", std::string(kMaxDocumentSize - 8, 'x')}};
  // The braces, quotes, key and colon around the text take 8 bytes, so filling the rest lands
  // exactly on the limit, and that must still be accepted.
  ASSERT_EQ(send("PUT", me, Json{{"fields", full}}.dump(), token_).first, 200);
  EXPECT_EQ(send("POST", me + "/increment", R"({"increments": {"n": 1}})", token_).first, 413);
  EXPECT_EQ(database().open()->get("users", uid_), full);
  // The same text under a key one letter longer is one byte over the limit.
  const Json over = {{"ab", full["a"]}};
  // Players may not write to this collection, so only an admin's request gets far enough to be
  // refused for its size.
  const std::string admin = server().adminToken();
  EXPECT_EQ(
      send("POST", "/v1/documents/big/one/create", Json{{"fields", over}}.dump(), admin).first,
      413);
  EXPECT_FALSE(database().open()->get("big", "one"));
}

TEST_P(DocumentRoutesTest, NulNonUtf8DollarDocumentsAndOverflowsAreRefusedAndChangeNothing) {
  auto storage = database().open();
  // The counter starts at the largest signed 64-bit value, so adding 1 overflows.
  const Json mine = {{"winCount", std::numeric_limits<std::int64_t>::max()}, {"name", "a"}};
  storage->put("users", uid_, mine);
  // An id cut off at its NUL byte would name this document, so it is seeded to reveal such a
  // write.
  storage->put("todays_words", "solo", {{"word", "שלום"}});
  const std::string me = "/v1/documents/users/" + uid_;
  // With admin rights the rows on other collections cannot fail with 403, which leaves the 400 to
  // the content of the request.
  const std::string admin = server().adminToken();
  const std::string stamp = R"({"$timestamp": "2026-12-22T21:00:00.000Z"})";
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    std::string token;
  };
  // "%00" decodes to a NUL byte, "%FF" is not UTF-8, and "%C0%80" is an overlong form of NUL that
  // UTF-8 forbids. The timestamp rows pass a typed value where the map of fields belongs. In the
  // last row "other" could be counted by itself, but the overflow of winCount must refuse both.
  const Case cases[] = {
      {"PUT", "/v1/documents/todays_words/solo%00x", R"({"fields": {"word": "x"}})", admin},
      {"PATCH", "/v1/documents/todays_words/solo%00x", R"({"fields": {"word": "x"}})", admin},
      {"PUT", "/v1/documents/todays_words/%FF", R"({"fields": {"word": "x"}})", admin},
      {"PUT", "/v1/documents/todays%C0%80/solo", R"({"fields": {"word": "x"}})", admin},
      {"PUT", me, R"({"fields": {"na\u0000me": "b"}})", token_},
      {"PUT", me, R"({"fields": {"name": "b\u0000"}})", token_},
      {"PUT", me, "{\"fields\": {\"name\": \"b\xFF\"}}", token_},
      {"PATCH", me, R"({"fields": {"name.\u0000": 1}})", token_},
      {"PATCH", me, R"({"fields": {"name": ["\u0000"]}})", token_},
      {"PUT", me, R"({"fields": )" + stamp + "}", token_},
      {"POST", "/v1/documents/big/one/create", R"({"fields": )" + stamp + "}", admin},
      {"POST", me + "/increment", R"({"increments": {"winCount": 1}})", token_},
      {"POST", me + "/increment", R"({"increments": {"other": 1, "winCount": 1}})", token_},
  };
  for (const auto& c : cases) {
    const auto [status, body] = send(c.method, c.path, c.body, c.token);
    EXPECT_EQ(status, 400) << c.method << " " << c.path << " " << c.body << " " << body.dump();
  }
  // Equality with the seeded document also shows that "other" was not added by the half-valid
  // increment.
  EXPECT_EQ(storage->get("users", uid_), mine);
  EXPECT_EQ(storage->get("todays_words", "solo"), (Json{{"word", "שלום"}}));
  EXPECT_FALSE(storage->get("big", "one"));
}

TEST_P(DocumentRoutesTest, AdminsMayWriteWhatPlayersOnlyRead) {
  const std::string admin = server().adminToken();
  EXPECT_EQ(send("PUT", "/v1/documents/todays_words/solo", R"({"fields": {"word": "שלום"}})", admin)
                .second["result"],
            "written");
  // Read with the player's token, so the admin's write is seen from the side that may only read
  // it.
  EXPECT_EQ(send("GET", "/v1/documents/todays_words/solo", "", token_).second["fields"]["word"],
            "שלום");
  // Admin rights do not open the accounts collection, not even for reading.
  EXPECT_EQ(send("GET", "/v1/documents/_accounts/" + uid_, "", admin).first, 403);
}

TEST_P(DocumentRoutesTest, HealthAnswersOk) {
  const auto [status, body] = send("GET", "/v1/health", "", "");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, (Json{{"status", "ok"}}));
}

TIVREL_ON_EVERY_BACKEND(DocumentRoutesTest);

}  // namespace
}  // namespace tivrel::server::testing
