// The document database client against the real service: typed values round trip, whole
// writes, updates of named and dotted keys, increments, create-only-if-absent, and refusals
// that carry the service's reason.
#include "platform/cloud/cloud_database.h"

#include "tests/cloud/service_test.h"

namespace tivrel::testing {
namespace {

using Json = nlohmann::json;

// Runs the document database client against a service that the base fixture supplies. SetUp signs
// in anonymously, and the resulting uid names the user document that the tests write and read
// back. Each task is awaited before the next step, so a read sees the write before it. The refusal
// tests first send a plain request to learn the service's own reason, then expect the same text
// from the client. The DocumentValues tests at the end need no service, as they check timestamp
// conversion and dotted lookup on values in memory.
class CloudDatabaseTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    uid = signInAnonymously(auth).uid;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
    // document with an empty name.
    ASSERT_FALSE(uid.empty());
  }
  /// The statistics layout the game creates: every counter at 0.
  static Json zeroStatistics() {
    // One set of counters is copied under both modes, which gives eight zeros. An increment path
    // therefore has three parts, such as solo.wins.regular.
    Json counters = {{"wins", {{"regular", 0}, {"extra", 0}}},
                     {"loses", {{"regular", 0}, {"extra", 0}}}};
    return {{"ad", counters}, {"solo", counters}};
  }
  // Takes the value of the first authorization header, for requests that bypass the client. A
  // failed task or an empty header list gives an empty string instead of an error.
  std::string bearer() {
    const auto headers = awaitTask(auth.authorization());
    return headers && !headers.value().empty() ? headers.value().front().second : "";
  }

  // These members are built before SetUp runs, so endpoint() must already work during
  // construction. The database is built from auth, so auth has to be declared first; that order
  // also destroys it last.
  cloud::CloudAuth auth{endpoint(), clientData.path()};
  cloud::CloudDatabase database{endpoint(), auth};
  std::string uid;
};

TEST_F(CloudDatabaseTest, WholeDocumentRoundTripsWithTypedValues) {
  // Timestamps carry milliseconds. Without rounding down, the clock's finer digits would be lost
  // on the way and the final comparison would fail.
  const UtcTime seen =
      std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
  // Covers null, number, boolean, string, timestamp and a list of mixed types inside an object.
  // The games value is a string that happens to hold JSON, and it must come back as a string, not
  // as a parsed object.
  const Json fields = {{"id", uid},
                       {"username", nullptr},
                       {"loginType", 2},
                       {"deleted", false},
                       {"games", "{\"Date\":\"22/12/2026\"}"},
                       {"lastOnline", db::timestamp(seen)},
                       {"nested", {{"list", {1, "two", true}}}}};
  // Reading an absent document is a success whose exists flag is false, so callers must check the
  // flag as well as ok().
  const auto missing = awaitTask(database.get("users", uid));
  ASSERT_TRUE(missing.ok()) << missing.error().message;
  EXPECT_FALSE(missing.value().exists);

  const auto written = awaitTask(database.set("users", uid, fields));
  ASSERT_TRUE(written.ok()) << written.error().message;
  const auto read = awaitTask(database.get("users", uid));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_TRUE(read.value().exists);
  // The comparison includes lastOnline in its tagged JSON form: the client returns the same object
  // that db::timestamp built, and turning it into a time is a separate step.
  EXPECT_EQ(read.value().fields, fields);
  const auto* lastOnline = read.value().find("lastOnline");
  ASSERT_NE(lastOnline, nullptr);
  EXPECT_EQ(db::readTimestamp(*lastOnline), seen);
}

TEST_F(CloudDatabaseTest, WholeWriteReplacesEarlierContent) {
  ASSERT_TRUE(awaitTask(database.set("users", uid, {{"a", 1}, {"b", 2}})).ok());
  // The second write names neither a nor b. A write that merged would leave all three keys, while
  // a whole write leaves just c.
  ASSERT_TRUE(awaitTask(database.set("users", uid, {{"c", 3}})).ok());
  const auto read = awaitTask(database.get("users", uid));
  ASSERT_TRUE(read.ok());
  // The parentheses keep the macro from splitting the braced value at its comma.
  EXPECT_EQ(read.value().fields, (Json{{"c", 3}}));
}

TEST_F(CloudDatabaseTest, UpdateSetsNamedAndDottedKeysOfAnExistingDocumentOnly) {
  // No document exists for this uid yet. The update must fail, and the read after it shows that
  // the failed update did not create one.
  const auto onMissing = awaitTask(database.update("users", uid, {{"isOnline", false}}));
  ASSERT_FALSE(onMissing.ok());
  EXPECT_FALSE(onMissing.error().message.empty());
  EXPECT_FALSE(awaitTask(database.get("users", uid)).value().exists);

  ASSERT_TRUE(awaitTask(database.set("users", uid,
                                     {{"username", "old"}, {"profile", {{"x", 1}, {"y", 2}}}}))
                  .ok());
  // The dotted key reaches inside profile: y goes from 2 to 5 and x stays 1. Sending profile as a
  // whole object would be a different request.
  const auto updated =
      awaitTask(database.update("users", uid, {{"username", "new"}, {"profile.y", 5}}));
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  const auto read = awaitTask(database.get("users", uid));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().fields, (Json{{"username", "new"}, {"profile", {{"x", 1}, {"y", 5}}}}));
}

TEST_F(CloudDatabaseTest, StatisticsAreCreatedOnceAndCountedByIncrements) {
  const std::string day = "5-3-2026";
  const auto created = awaitTask(database.createIfAbsent("statistics", day, zeroStatistics()));
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_TRUE(created.value());
  // The two solo steps add up to 2. The ad steps go up and down again, ending at 0, so a negative
  // step is shown to work while the expected document differs from the zero layout in one counter.
  const std::pair<const char*, int> steps[] = {{"solo.wins.regular", 1},
                                               {"solo.wins.regular", 1},
                                               {"ad.loses.regular", 1},
                                               {"ad.loses.regular", -1}};
  for (const auto& [path, delta] : steps) {
    const auto counted = awaitTask(database.increment("statistics", day, path, delta));
    ASSERT_TRUE(counted.ok()) << path << ": " << counted.error().message;
  }
  // Finding the document already there is a success carrying false, not an error. The read that
  // follows still finds 2 in solo.wins.regular, so the second call did not reset the counters.
  const auto again = awaitTask(database.createIfAbsent("statistics", day, zeroStatistics()));
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_FALSE(again.value());

  const auto read = awaitTask(database.get("statistics", day));
  ASSERT_TRUE(read.ok());
  Json expected = zeroStatistics();
  expected["solo"]["wins"]["regular"] = 2;
  EXPECT_EQ(read.value().fields, expected);
}

TEST_F(CloudDatabaseTest, IncrementOfAMissingDocumentFails) {
  // The day differs from the ones in the other statistics tests, so a document created there
  // cannot make this increment succeed.
  const auto counted =
      awaitTask(database.increment("statistics", "6-3-2026", "solo.wins.regular", 1));
  ASSERT_FALSE(counted.ok());
  EXPECT_FALSE(awaitTask(database.get("statistics", "6-3-2026")).value().exists);
}

// Describes one forbidden operation twice: method, path and body for the plain request, and
// attempt for the same operation through the client. The two must stay equivalent, or their
// reasons may differ.
struct RefusedCase {
  const char* name;
  http::Method method;
  const char* path;
  Json body;
  std::function<Task<void>(db::Database&)> attempt;
};

TEST_F(CloudDatabaseTest, RefusalsCarryTheServiceReason) {
  const RefusedCase cases[] = {
      {"another user's document",
       http::Method::Put,
       "/v1/documents/users/someone-else",
       {{"fields", {{"a", 1}}}},
       [](db::Database& d) {
         return d.set("users", "someone-else", {{"a", 1}});
       }},
      {"a player writing a word",
       http::Method::Patch,
       "/v1/documents/todays_words/solo",
       {{"fields", {{"word", "שלום"}}}},
       [](db::Database& d) {
         return d.update("todays_words", "solo", {{"word", "שלום"}});
       }},
      {"a statistics step that is not +1 or -1",
       http::Method::Post,
       "/v1/documents/statistics/7-3-2026/increment",
       {{"increments", {{"solo.wins.regular", 5}}}},
       [](db::Database& d) {
         return d.increment("statistics", "7-3-2026", "solo.wins.regular", 5);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain request carries the same user's authorization, so both attempts are judged for the
    // same caller.
    const std::string reason = serviceRefusal(
        cloud::serviceRequest(endpoint(), c.method, c.path, c.body, {{"Authorization", bearer()}}));
    // Without this check, two empty reasons would count as a match.
    ASSERT_FALSE(reason.empty());
    const auto result = awaitTask(c.attempt(database));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, reason);
  }
}

TEST_F(CloudDatabaseTest, SignedOutRequestsAreRefusedWithTheServiceReason) {
  ASSERT_TRUE(awaitTask(auth.signOut()).ok());
  // No Authorization header is passed here, which matches the client's state after signing out.
  const std::string reason = serviceRefusal(cloud::serviceRequest(
      endpoint(), http::Method::Get, "/v1/documents/settings/currentVersion"));
  const auto read = awaitTask(database.get("settings", "currentVersion"));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, reason);
}

TEST(DocumentValues, TimestampsKeepMillisecondsAndRefuseOtherShapes) {
  using namespace std::chrono;
  // The first instant needs zero padding, as 7 milliseconds must be written .007. The second is
  // the last millisecond of a February day in a year without a leap day, where a rounding slip
  // would change the date.
  const UtcTime instants[] = {
      sys_days(2026y / 12 / 22) + hours(21) + milliseconds(7),
      sys_days(1999y / 2 / 28) + hours(23) + minutes(59) + seconds(59) + milliseconds(999)};
  for (const auto& instant : instants)
    EXPECT_EQ(db::readTimestamp(db::timestamp(instant)), instant);
  EXPECT_EQ(db::timestamp(instants[0]), (Json{{"$timestamp", "2026-12-22T21:00:00.007Z"}}));
  // In order: a bare string without the tag, a month 13, a space with no milliseconds or zone, a
  // number instead of text, and a valid tag beside a second key. Each must give an empty optional.
  const Json notTimestamps[] = {"2026-12-22T21:00:00.000Z",
                                {{"$timestamp", "2026-13-01T00:00:00.000Z"}},
                                {{"$timestamp", "2026-12-22 21:00:00"}},
                                {{"$timestamp", 5}},
                                {{"$timestamp", "2026-12-22T21:00:00.000Z"}, {"x", 1}}};
  for (const auto& value : notTimestamps)
    EXPECT_FALSE(db::readTimestamp(value).has_value()) << value;
}

TEST(DocumentValues, FindFollowsDottedPaths) {
  db::Document document{true, {{"solo", {{"wins", {{"regular", 3}}}}}, {"flat", "x"}}};
  // A null result must stop the test here, because the next line dereferences it.
  ASSERT_NE(document.find("solo.wins.regular"), nullptr);
  EXPECT_EQ(*document.find("solo.wins.regular"), 3);
  EXPECT_EQ(*document.find("flat"), "x");
  EXPECT_EQ(document.find("solo.loses"), nullptr);
  // The path leads on through flat, which holds a string and has no keys. That gives null, just
  // like a missing key.
  EXPECT_EQ(document.find("flat.deeper"), nullptr);
}

}  // namespace
}  // namespace tivrel::testing
