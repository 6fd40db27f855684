// Storage semantics, the same on SQLite and PostgreSQL.
#include <thread>

#include "backend_test.h"

namespace tivrel::server::testing {
namespace {

// Each test runs against a storage opened from the backend that GetParam() names, so an
// expectation here must hold for SQLite and PostgreSQL alike.
class StorageTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip raised in the base SetUp only returns from that function. Without this check the code
    // would go on to open a database that is not there.
    if (IsSkipped()) return;
    storage_ = database().open();
  }
  Storage& storage() { return *storage_; }

 private:
  // Stays null when the backend was skipped; the test body does not run then, so storage() is not
  // reached.
  std::unique_ptr<Storage> storage_;
};

// One document with the kinds of value a column type could bend: null, a string that itself holds
// JSON, Hebrew text, a timestamp object and a nested list. The last number is -(2^53 + 1), which a
// double would round to -9007199254740992.
const Json kTyped = Json::parse(R"({"id": "u1", "username": null, "loginType": 2,
    "deleted": false, "games": "{\"Date\":\"05/03/2026\"}", "name": "שלום",
    "lastOnline": {"$timestamp": "2026-12-22T21:00:00.000Z"}, "list": [1, "a", {"b": true}],
    "big": -9007199254740993})");

TEST_P(StorageTest, WritesReplaceAndReadsReturnTypedValues) {
  EXPECT_FALSE(storage().get("users", "u1"));
  storage().put("users", "u1", {{"old", 1}});
  // The second put must drop "old": a merge would leave it in the document and break the equality
  // below.
  storage().put("users", "u1", kTyped);
  EXPECT_EQ(storage().get("users", "u1"), kTyped);
  EXPECT_FALSE(storage().get("users", "u2"));
  EXPECT_FALSE(storage().get("other", "u1"));
}

TEST_P(StorageTest, UpdatesSetDottedKeysOfExistingDocumentsOnly) {
  // An update of an absent document reports false and must not create it, which the next read
  // checks.
  EXPECT_FALSE(storage().update("users", "u1", {{"isOnline", true}}));
  EXPECT_FALSE(storage().get("users", "u1"));
  storage().put("users", "u1", kTyped);
  // "a.b.c" is a path, so the missing parents "a" and "b" are made as objects. A value replaces
  // what was there: the empty array takes the place of the whole three-item list.
  ASSERT_TRUE(storage().update("users", "u1",
                               {{"isOnline", true},
                                {"winCount", 3},
                                {"a.b.c", "deep"},
                                {"list", Json::array()},
                                {"name", "x"}}));
  // Starts from the full document, so a field the update did not name, such as "big" or "games",
  // must come back unchanged.
  Json expected = kTyped;
  expected["isOnline"] = true;
  expected["winCount"] = 3;
  expected["a"] = {{"b", {{"c", "deep"}}}};
  expected["list"] = Json::array();
  expected["name"] = "x";
  EXPECT_EQ(storage().get("users", "u1"), expected);
}

TEST_P(StorageTest, IncrementsStartAtZeroCreateParentsAndNeedTheDocument) {
  EXPECT_FALSE(storage().increment("statistics", "d", {{"solo.wins.regular", 1}}));
  EXPECT_FALSE(storage().get("statistics", "d"));
  storage().put("statistics", "d", {{"solo", {{"wins", {{"regular", 4}}}}}, {"ad", "text"}});
  // Traced by key: 4 - 1 = 3 for the existing counter; "loses" is created beside "wins" and counts
  // 0 + 1; the text in "ad" gives way to an object, as it stands where a parent is needed;
  // "new.counter" becomes 0 + 7.
  ASSERT_TRUE(storage().increment("statistics", "d",
                                  {{"solo.wins.regular", -1},
                                   {"solo.loses.extra", 1},
                                   {"ad.wins.regular", 1},
                                   {"new.counter", 7}}));
  const Json expected = {{"solo", {{"wins", {{"regular", 3}}}, {"loses", {{"extra", 1}}}}},
                         {"ad", {{"wins", {{"regular", 1}}}}},
                         {"new", {{"counter", 7}}}};
  EXPECT_EQ(storage().get("statistics", "d"), expected);
}

TEST_P(StorageTest, CreateIfAbsentNeverOverwrites) {
  EXPECT_TRUE(storage().createIfAbsent("statistics", "d", {{"n", 0}}));
  // Moves n to 1 so that the refused second create can be told from one that wrote: an overwrite
  // would bring back 0.
  ASSERT_TRUE(storage().increment("statistics", "d", {{"n", 1}}));
  EXPECT_FALSE(storage().createIfAbsent("statistics", "d", {{"n", 0}}));
  EXPECT_EQ(storage().get("statistics", "d"), (Json{{"n", 1}}));
}

TEST_P(StorageTest, RemoveDeletesOneDocument) {
  storage().put("c", "a", {{"x", 1}});
  storage().put("c", "b", {{"x", 2}});
  EXPECT_TRUE(storage().remove("c", "a"));
  // The result tells whether a document was there, so a repeated remove gives false and is no
  // error.
  EXPECT_FALSE(storage().remove("c", "a"));
  EXPECT_FALSE(storage().get("c", "a"));
  EXPECT_EQ(storage().get("c", "b"), (Json{{"x", 2}}));
}

TEST_P(StorageTest, FilesKeepBytesAndContentType) {
  // Bytes that text handling would damage: line ends, a NUL that would cut a C string, and 0xff,
  // which is not valid UTF-8. The NUL is pushed separately because a literal given as a char
  // pointer ends at its first one. In all 8 + 1 + 3000 bytes.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes.push_back('\0');
  bytes += std::string(3000, '\xff');
  EXPECT_FALSE(storage().getFile("Profiles/u1"));
  storage().putFile("Profiles/u1", {"image/jpeg", "old", "t0"});
  storage().putFile("Profiles/u1", {"image/png", bytes, "t1"});
  const auto file = storage().getFile("Profiles/u1");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->contentType, "image/png");
  EXPECT_EQ(file->bytes, bytes);
  EXPECT_EQ(file->downloadToken, "t1");
}

TEST_P(StorageTest, MessagesAreLoggedInOrder) {
  // An empty log reports 0, so messagesAfter(0, ...) reads from the beginning.
  EXPECT_EQ(storage().lastMessageId(), 0);
  const auto first = storage().appendMessage("כותרת", "one");
  const auto second = storage().appendMessage("t2", "two");
  // Ids need only grow; nothing here relies on their being consecutive.
  EXPECT_GT(second, first);
  EXPECT_EQ(storage().lastMessageId(), second);
  // The bound is exclusive: the message with the id `first` is not returned again.
  const auto after = storage().messagesAfter(first, 100);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].id, second);
  EXPECT_EQ(after[0].body, "two");
  const auto all = storage().messagesAfter(0, 100);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].title, "כותרת");
}

TEST_P(StorageTest, ReadsOfTheMessageLogTakeOnlyTheNewestUpToTheLimit) {
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(storage().appendMessage("t", std::to_string(i)));
  struct Case {
    std::int64_t after;
    std::size_t limit;
    std::vector<std::int64_t> ids;
  };
  // When more messages match than the limit allows, the oldest are left out, yet the result still
  // runs from old to new. With five messages, {0, 2} gives the fourth and fifth, not the first
  // two.
  const Case cases[] = {
      {0, 2, {ids[3], ids[4]}},
      {ids[1], 10, {ids[2], ids[3], ids[4]}},
      {ids[2], 2, {ids[3], ids[4]}},
      {ids[4], 3, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::int64_t> got;
    for (const auto& message : storage().messagesAfter(c.after, c.limit)) got.push_back(message.id);
    EXPECT_EQ(got, c.ids) << "after " << c.after << ", at most " << c.limit;
  }
}

TEST_P(StorageTest, ConcurrentWritersOfDifferentKindsAllLand) {
  storage().put("statistics", "d", {{"n", 0}});
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value, since the loop variable changes while the threads run. The writers
    // share one counter, but each has a user document of its own.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        storage().increment("statistics", "d", {{"n", 1}});
        storage().put("users", std::string("u").append(std::to_string(t)), {{"i", i}});
      }
    });
  }
  for (auto& writer : writers) writer.join();
  // 8 threads times 50 increments; a lost update would leave less than 400. Each user document was
  // written by one thread in order, so its last value is 49.
  EXPECT_EQ(storage().get("statistics", "d"), (Json{{"n", 400}}));
  for (int t = 0; t < 8; ++t)
    EXPECT_EQ(storage().get("users", std::string("u").append(std::to_string(t))),
              (Json{{"i", 49}}));
}

// Read-then-write transactions on one document from many threads (and, on PostgreSQL, two
// instances) take turns: no update is lost, and each one's two writes land together.
TEST_P(StorageTest, TransactionsTakeTurnsOnTheDocumentsTheyHold) {
  // On PostgreSQL half of the threads go through a second instance, so a lock held inside one
  // Storage object would not be enough. On SQLite both entries point to the same storage.
  const auto second = GetParam() == Backend::Postgres ? database().open() : nullptr;
  Storage* instances[] = {&storage(), second ? second.get() : &storage()};
  // Must be written before the threads start, because they take the value of the counter without
  // checking that it exists.
  storage().put("c", "counter", {{"n", 0}});
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        instances[t % 2]->transact([&](DocumentTransaction& tx) {
          // Holds the document until the transaction ends, so n is still current when n + 1 is
          // written. With a plain read two threads could both see 7 and both write 8, and the
          // total would fall short of 200.
          const int n = tx.getForUpdate("c", "counter").value()["n"];
          tx.put("c", "counter", {{"n", n + 1}});
          tx.put("c", "step" + std::to_string(n + 1), {{"by", t}});
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(storage().get("c", "counter"), (Json{{"n", kThreads * kEach}}));
  // Each transaction leaves a step document named after the count it wrote, so 1 to 200 without a
  // gap shows that both writes of each one landed.
  for (int n = 1; n <= kThreads * kEach; ++n)
    EXPECT_TRUE(storage().get("c", "step" + std::to_string(n))) << n;
}

TEST_P(StorageTest, ATransactionThatThrowsLeavesNothing) {
  storage().put("c", "kept", {{"v", 1}});
  EXPECT_THROW(storage().transact([](DocumentTransaction& tx) {
    tx.put("c", "new", {{"v", 2}});
    tx.remove("c", "kept");
    // Inside the transaction its own removal is already visible, although it is undone after the
    // throw.
    EXPECT_FALSE(tx.get("c", "kept"));
    throw std::runtime_error("given up");
  }),
               std::runtime_error);
  EXPECT_FALSE(storage().get("c", "new"));
  EXPECT_EQ(storage().get("c", "kept"), (Json{{"v", 1}}));
}

// Gives the parameterized tests above their backends; a TEST_P has no parameter to run with until
// its suite is instantiated.
TIVREL_ON_EVERY_BACKEND(StorageTest);

}  // namespace
}  // namespace tivrel::server::testing
