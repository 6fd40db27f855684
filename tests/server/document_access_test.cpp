// The access rules of the document routes, for every kind of caller.
#include "server/documents/document_access.h"

#include <gtest/gtest.h>

namespace tivrel::server {
namespace {

using Op = DocumentOperation;

// Checks the access decision as a plain function call, with no server or storage: a caller and a
// request go in, and either nothing or a refusal with a status comes out. The first test crosses
// callers with collections and operations, the second looks at the contents of statistics
// requests, where a player's right depends on the fields and amounts sent. The third pins the
// shape of the zero document, which the second uses as the one accepted body for creating a day.
TEST(DocumentAccess, AppliesTheRulesToEveryCallerAndCollection) {
  const Caller player{"player-1", false};
  const Caller admin{"admin", true};
  const std::optional<Caller> nobody;
  struct Case {
    std::optional<Caller> caller;
    const char* collection;
    const char* id;
    Op operation;
    int status;  // 0 when allowed
  };
  // A missing caller gets 401 and a known one without the right gets 403. Accounts stay closed to
  // admins as well, although admins may write to a collection that players cannot even read.
  const Case cases[] = {
      {nobody, "users", "player-1", Op::Read, 401},
      {player, "users", "player-1", Op::Read, 0},
      {player, "users", "player-1", Op::Write, 0},
      {player, "users", "player-1", Op::Update, 0},
      {player, "users", "player-1", Op::Create, 0},
      {player, "users", "player-2", Op::Read, 403},
      {player, "users", "player-2", Op::Write, 403},
      {player, "users", "player-2", Op::Update, 403},
      {player, "todays_words", "solo", Op::Read, 0},
      {player, "todays_words", "solo", Op::Write, 403},
      {player, "todays_words", "ad", Op::Update, 403},
      {player, "settings", "currentVersion", Op::Read, 0},
      {player, "settings", "currentVersion", Op::Write, 403},
      {player, "statistics", "5-3-2026", Op::Read, 0},
      {player, "statistics", "5-3-2026", Op::Write, 403},
      {player, "statistics", "5-3-2026", Op::Update, 403},
      {player, "other", "x", Op::Read, 403},
      {player, "other", "x", Op::Write, 403},
      {admin, "todays_words", "solo", Op::Write, 0},
      {admin, "users", "player-2", Op::Update, 0},
      {admin, "other", "x", Op::Write, 0},
      {admin, "_accounts", "player-1", Op::Read, 403},
      {player, "_accounts", "player-1", Op::Read, 403},
  };
  for (const auto& c : cases) {
    // Fields and increments are left empty, so these rows exercise only the caller, the
    // collection, the id and the operation.
    DocumentRequest request{c.collection, c.id, c.operation, Json::object(), {}};
    const auto refusal = checkDocumentAccess(c.caller, request);
    EXPECT_EQ(refusal ? refusal->status : 0, c.status)
        << (c.caller ? c.caller->uid : "nobody") << " " << c.collection << "/" << c.id << " op "
        << static_cast<int>(c.operation);
  }
}

// Uses one player and one day throughout, so a differing answer can come only from the operation,
// the fields or the increments.
TEST(DocumentAccess, StatisticsChangeOnlyByTheZeroDocumentAndUnitIncrements) {
  const Caller player{"player-1", false};
  const auto allowed = [&](Op operation, Json fields, std::vector<FieldIncrement> increments) {
    DocumentRequest request{"statistics", "5-3-2026", operation, std::move(fields),
                            std::move(increments)};
    return !checkDocumentAccess(player, request);
  };
  const Json zero = zeroStatisticsDocument();
  EXPECT_TRUE(allowed(Op::Create, zero, {}));
  // Each variant starts as a full copy of the zero document and differs in one spot, a counter of
  // 5 or one additional key, so the refusal can be pinned on that spot.
  Json nonZero = zero;
  nonZero["solo"]["wins"]["regular"] = 5;
  EXPECT_FALSE(allowed(Op::Create, nonZero, {}));
  Json extraKey = zero;
  extraKey["bonus"] = 0;
  EXPECT_FALSE(allowed(Op::Create, extraKey, {}));
  EXPECT_FALSE(allowed(Op::Create, Json::object(), {}));

  struct Case {
    std::vector<FieldIncrement> increments;
    bool allowed;
  };
  // A path must reach one of the counters and the amount must be 1 or -1; stopping at "solo.wins"
  // or adding 0 is refused. Two valid steps may share a request, but one bad path refuses the
  // whole request, as with "other" in the last row.
  const Case cases[] = {
      {{{"solo.wins.regular", 1}}, true},
      {{{"ad.loses.extra", 1}}, true},
      {{{"solo.loses.regular", -1}, {"solo.wins.extra", 1}}, true},
      {{{"solo.wins.regular", 2}}, false},
      {{{"solo.wins.regular", 0}}, false},
      {{{"solo.wins", 1}}, false},
      {{{"solo.draws.regular", 1}}, false},
      {{{"solo.wins.regular", 1}, {"other", 1}}, false},
  };
  for (const auto& c : cases) {
    // The message prints only the first increment, which exists because no row has an empty list.
    EXPECT_EQ(allowed(Op::Increment, Json::object(), c.increments), c.allowed)
        << c.increments.front().first << " " << c.increments.front().second;
  }
}

TEST(DocumentAccess, TheZeroDocumentHoldsEightZeroCounters) {
  const Json zero = zeroStatisticsDocument();
  int counters = 0;
  for (const char* game : {"ad", "solo"})
    for (const char* result : {"wins", "loses"})
      for (const char* column : {"regular", "extra"}) {
        // Looking up with at() throws on a missing key, so an absent counter fails the test
        // instead of passing as zero.
        EXPECT_EQ(zero.at(game).at(result).at(column), 0);
        ++counters;
      }
  EXPECT_EQ(counters, 8);
  // The loops prove that the 2 * 2 * 2 = 8 paths exist; the sizes rule out a third game and a
  // third result under "ad".
  EXPECT_EQ(zero.size(), 2u);
  EXPECT_EQ(zero.at("ad").size(), 2u);
}

}  // namespace
}  // namespace tivrel::server
