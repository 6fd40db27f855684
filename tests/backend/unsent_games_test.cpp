// Saves kept on the device until they land: sent again after a sign-in only for their own user
// and only when they are further on than what is stored.
#include <stdexcept>

#include "Scripts/UnsentGames.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel::testing {
namespace {

struct ResumeCase {
  const char* name;
  bool ownUser;    // the kept save is the signed-in user's (else another user's)
  int keptRows;    // judged rows of the kept save's solo game
  int storedRows;  // judged rows of the stored solo game
  bool sent;
};

class UnsentGamesTest : public BackendTest {
 protected:
  /// A guest signed in through the backend, whose user document is stored.
  User& signedInGuest(FirebaseHandler& backend) {
    const AuthUser handle = signInAnonymously();
    auto signedIn =
        await(backend.HandleFirestoreUser(handle, loginType::ANONYMOUS, std::string("דנה")));
    if (!signedIn.ok() || !signedIn.value()) throw std::runtime_error("the guest did not sign in");
    user_ = signedIn.value();
    return *user_;
  }

 private:
  std::shared_ptr<User> user_;
};

class UnsentGamesResumeTest : public UnsentGamesTest,
                              public ::testing::WithParamInterface<ResumeCase> {
 protected:
  static void judge(User& user, int rows) {
    user.games.solo.GameStatus = GameStatus::NORMAL_PLAYABLE;
    user.games.solo.Tries.assign(static_cast<size_t>(rows) * 5, "א");
    user.games.solo.Indicators.assign(static_cast<size_t>(rows) * 5, 0);
    user.games.solo.CurrentRow = rows;
  }
};

TEST_P(UnsentGamesResumeTest, AKeptSaveIsSentOnlyForItsUserAndOnlyWhenFurtherOn) {
  const ResumeCase& c = GetParam();
  FirebaseHandler& backend = startBackend();
  User& user = signedInGuest(backend);
  judge(user, c.storedRows);
  user.winCount = 1;
  User kept = user;
  judge(kept, c.keptRows);
  kept.winCount = 2;
  const std::string keptFor = c.ownUser ? user.id : "someone-else";
  UnsentGames::keep(keptFor, UnsentGames::of(kept));

  EXPECT_EQ(backend.ResumeUnsentGames(user), c.sent);
  EXPECT_EQ(user.games.solo.Indicators.size(),
            static_cast<size_t>(c.sent ? c.keptRows : c.storedRows) * 5);
  EXPECT_EQ(user.winCount, c.sent ? 2 : 1);
  // Another user's save stays for that user's own next sign-in; the user's own goes once sent
  // or found behind.
  EXPECT_EQ(UnsentGames::find(keptFor).has_value(), !c.ownUser || c.sent);
  if (c.sent) {
    std::optional<nlohmann::json> document;
    stepUntil([&] {
      document = stored("users", user.id);
      return document && (*document)["winCount"] == 2;
    });
    ASSERT_TRUE(document);
    EXPECT_EQ(FirebaseHandler::ConvertJsonToGames((*document)["games"].get<std::string>()),
              kept.games);
    stepUntil([&] { return !UnsentGames::find(user.id); });
    EXPECT_FALSE(UnsentGames::find(user.id)) << "dropped once it has landed";
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, UnsentGamesResumeTest,
                         ::testing::Values(ResumeCase{"FurtherOn", true, 3, 2, true},
                                           ResumeCase{"AsFarOn", true, 2, 2, false},
                                           ResumeCase{"Behind", true, 1, 2, false},
                                           ResumeCase{"AnotherUsers", false, 3, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnsentGamesTest, SavesLandInTheOrderTheyWereMadeAndTheNewestStays) {
  FirebaseHandler& backend = startBackend();
  User& user = signedInGuest(backend);
  for (int wins = 1; wins <= 20; ++wins) {
    user.winCount = wins;
    backend.SaveGamesToUser(user);
  }
  stepUntil([&] { return !UnsentGames::find(user.id); });
  EXPECT_FALSE(UnsentGames::find(user.id)) << "the newest save has landed";
  for (int frame = 0; frame < 60; ++frame) engine.step();
  EXPECT_EQ((*stored("users", user.id))["winCount"], 20) << "no older save landed after it";
}

TEST_F(UnsentGamesTest, ASaveKeptWithoutThePlayRecordKeepsTheUsersOwn) {
  FirebaseHandler& backend = startBackend();
  User& user = signedInGuest(backend);
  user.winCount = 2;
  user.record = {4, 2, {1, 1, 0, 0, 0, 0, 0, 0}};
  User kept = user;
  kept.games.solo.GameStatus = GameStatus::NORMAL_PLAYABLE;
  kept.games.solo.Tries.assign(5, "א");
  kept.games.solo.Indicators.assign(5, 0);
  kept.games.solo.CurrentRow = 1;
  kept.winCount = 3;
  // As a program that did not keep the record left it.
  UnsentGames older = UnsentGames::of(kept);
  older.record.reset();
  UnsentGames::keep(user.id, older);

  ASSERT_TRUE(backend.ResumeUnsentGames(user));
  EXPECT_EQ(user.winCount, 3);
  EXPECT_EQ(user.record, (PlayRecord{4, 2, {1, 1, 0, 0, 0, 0, 0, 0}}));
  std::optional<nlohmann::json> document;
  stepUntil([&] {
    document = stored("users", user.id);
    return document && (*document)["winCount"] == 3;
  });
  ASSERT_TRUE(document);
  EXPECT_EQ((*document)["playedCount"], 4);
  EXPECT_EQ((*document)["winsByRow"], nlohmann::json::array({1, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tivrel::testing
