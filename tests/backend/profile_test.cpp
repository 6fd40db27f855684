// What the backend writes for a signed-in user: games and counters, username, presence,
// log-out and account deletion, and the day's statistics.
#include "Scripts/Functions.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel::testing {
namespace {

// Calls the backend's writing operations and reads the resulting documents straight from the test
// storage. Operations that return a task are awaited, while saves, log-out, deletion and
// statistics return nothing to wait for, so their tests step frames until the expected state
// appears. Some tests then step further frames to catch a late or repeated write. Most of the
// profile tests need a provisioned user; the statistics tests need just a signed-in account and
// the day's document.
class ProfileTest : public BackendTest {
 protected:
  /// A backend with an anonymous user provisioned in it.
  FirebaseHandler& signedInBackend() {
    FirebaseHandler& backend = startBackend();
    const AuthUser handle = signInAnonymously();
    const auto user =
        await(backend.HandleFirestoreUser(handle, loginType::ANONYMOUS, std::string("דנה")));
    if (!user) ADD_FAILURE() << "provisioning failed: " << user.error().message;
    return backend;
  }
  /// Runs frames until the stored user document satisfies the condition.
  template <class Condition>
  nlohmann::json storedUserWhen(const std::string& id, Condition condition) {
    // Kept outside the lambda so that the last version read is still there when the stepping ends.
    std::optional<nlohmann::json> document;
    stepUntil([&] {
      document = stored("users", id);
      return document && condition(*document);
    });
    // If no document was ever read, the caller gets an empty object instead of dereferencing an
    // empty optional.
    return document.value_or(nlohmann::json::object());
  }
};

TEST_F(ProfileTest, SavedGamesReadBackEqualWithTheCounters) {
  FirebaseHandler& backend = signedInBackend();
  User& user = *backend.getUser();
  user.games.solo.GameStatus = GameStatus::TWO_MORE_TRIES_PLAYABLE;
  user.games.solo.Tries = {"א", "ב", "נ", "י", "ם"};
  user.games.solo.Indicators = {2, 2, 1, 0, 0};
  // Letters are UTF-8 strings used as keys, so this also checks that Hebrew text survives the trip
  // through JSON.
  user.games.solo.KeyboardIndicators = {{"א", 2}, {"ב", 2}, {"נ", 1}, {"י", 0}};
  user.games.solo.CurrentCell = 5;
  user.games.solo.CurrentRow = 6;
  user.games.solo.KeyboardDisabled = true;
  user.games.solo.twoMoreTries = true;
  user.games.ad.GameStatus = GameStatus::NOT_STARTED;
  user.winCount = 4;
  user.comboCount = 2;
  backend.SaveGamesToUser(user);
  // The save gives no task, so the new winCount signals its arrival. The games and comboCount are
  // checked in that same snapshot, so they must have been written no later than winCount.
  const nlohmann::json document =
      storedUserWhen(user.id, [](const nlohmann::json& d) { return d["winCount"] == 4; });
  // The games are stored as JSON text inside one string field and must be parsed before they can
  // be compared.
  EXPECT_EQ(FirebaseHandler::ConvertJsonToGames(document["games"].get<std::string>()), user.games);
  EXPECT_EQ(document["comboCount"], 2);
  EXPECT_EQ(document["username"], "דנה");
  EXPECT_EQ(FirebaseHandler::FromFirestoreDocument(document).loginType, loginType::ANONYMOUS);
  EXPECT_TRUE(logs.at(LogLevel::Error).empty());
}

TEST_F(ProfileTest, SavingForAMissingDocumentLogsOneErrorAndChangesNothing) {
  FirebaseHandler& backend = startBackend();
  const AuthUser handle = signInAnonymously();
  // Built by hand and not provisioned: the account exists, but there is no document under its uid.
  User user(loginType::ANONYMOUS, handle.uid, std::nullopt, "", "");
  user.winCount = 9;
  backend.SaveGamesToUser(user);
  stepUntil([&] { return !logs.at(LogLevel::Error).empty(); });
  // Ten more frames after the first error give a repeated attempt the chance to log a second one.
  for (int frame = 0; frame < 10; ++frame) engine.step();
  const auto errors = logs.at(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(errors[0].rfind("Error updating games: ", 0), 0u) << errors[0];
  EXPECT_GT(errors[0].size(), std::string("Error updating games: ").size());
  // The failed save must not create the missing document.
  EXPECT_FALSE(stored("users", handle.uid).has_value());
  EXPECT_EQ(user.winCount, 9);
}

TEST_F(ProfileTest, UsernameAndPresenceAreWrittenToTheDocument) {
  FirebaseHandler& backend = signedInBackend();
  const std::string id = backend.getUser()->id;
  ASSERT_TRUE(await(backend.saveUsername(*backend.getUser(), "נועה")).ok());
  EXPECT_EQ((*stored("users", id))["username"], "נועה");
  // saveUsername writes the document only; the user in memory keeps the old name until the caller
  // changes it.
  EXPECT_EQ(backend.getUser()->username, std::optional<std::string>("דנה"));

  ASSERT_TRUE(await(backend.setOffline()).ok());
  EXPECT_EQ((*stored("users", id))["isOnline"], false);
  const UtcTime before = utcNow();
  // Frames run between taking the earlier time and the update, because the check below asks for a
  // strictly later lastOnline.
  for (int frame = 0; frame < 120; ++frame) engine.step();
  ASSERT_TRUE(await(backend.updateLastOnline()).ok());
  const nlohmann::json document = *stored("users", id);
  EXPECT_EQ(document["isOnline"], true);
  const auto lastOnline = db::readTimestamp(document["lastOnline"]);
  ASSERT_TRUE(lastOnline.has_value());
  EXPECT_GT(*lastOnline, before);
}

TEST_F(ProfileTest, PresenceWithoutAUserOrDocumentFails) {
  FirebaseHandler& backend = startBackend();
  // No user has been provisioned yet, so there is no one whose presence could be written.
  EXPECT_FALSE(await(backend.updateLastOnline()).ok());
  EXPECT_FALSE(await(backend.setOffline()).ok());
  const AuthUser handle = signInAnonymously();
  // The account is signed in this time, but its document is missing, and saving a name must fail
  // instead of creating one.
  EXPECT_FALSE(await(backend.saveUsername(
                         User(loginType::ANONYMOUS, handle.uid, std::nullopt, "", ""), "דן"))
                   .ok());
}

struct UsernameLookup {
  const char* name;
  std::optional<nlohmann::json> username;  // none: no document at all
  // Separates a missing key from a null value. In the NoKey case the username merely makes the
  // document exist, and its text is never stored.
  bool withKey;
  std::optional<std::string> expected;
};

class UsernameLookupTest : public BackendTest,
                           public ::testing::WithParamInterface<UsernameLookup> {};

TEST_P(UsernameLookupTest, GivesTheStoredTextOrNone) {
  FirebaseHandler& backend = startBackend();
  const AuthUser handle = signInAnonymously();
  if (GetParam().username) {
    nlohmann::json document = {{"id", handle.uid}};
    if (GetParam().withKey) document["username"] = *GetParam().username;
    // Written directly to storage, which allows shapes such as a number or null for the name.
    storage().put("users", handle.uid, document);
  }
  const auto name = await(backend.getUsernameById(handle.uid));
  // A missing document, a missing key, null and a number all count as success with no name, not as
  // errors.
  ASSERT_TRUE(name.ok()) << name.error().message;
  EXPECT_EQ(name.value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsernameLookupTest,
    ::testing::Values(UsernameLookup{"Stored", nlohmann::json("דנה"), true, "דנה"},
                      UsernameLookup{"NoDocument", std::nullopt, false, std::nullopt},
                      UsernameLookup{"NoKey", nlohmann::json("unused"), false, std::nullopt},
                      UsernameLookup{"Null", nlohmann::json(nullptr), true, std::nullopt},
                      UsernameLookup{"NotText", nlohmann::json(12), true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, LogOutMarksOfflineSignsOutAndDropsTheUser) {
  FirebaseHandler& backend = signedInBackend();
  const std::string id = backend.getUser()->id;
  backend.logOut();
  // Log-out returns nothing to await, so the dropped user marks its end. The checks below run
  // right after that, so the offline mark and the sign-out must already be done by then.
  stepUntil([&] { return backend.getUser() == nullptr; });
  EXPECT_EQ((*stored("users", id))["isOnline"], false);
  EXPECT_FALSE(services->auth().currentUser().has_value());
}

TEST_F(ProfileTest, DeletionDropsTheUserAtOnceAndNothingOfItIsWrittenAgain) {
  FirebaseHandler& backend = signedInBackend();
  // This shared pointer keeps the User alive after the backend drops its own; without it the saves
  // below would use a destroyed object.
  const std::shared_ptr<User> old = backend.getUser();
  // Values unlike a fresh user's, so that any later save of the old user would show up against the
  // zeros and empty texts expected at the end.
  old->winCount = 5;
  old->comboCount = 5;
  old->games.solo.GameStatus = GameStatus::WIN;
  old->profileImage = "http://127.0.0.1/picture";
  backend.logOutAndDelete();
  // No frame has run since the call, so the drop must happen inside it and not when the deletion
  // completes.
  EXPECT_EQ(backend.getUser(), nullptr);
  // The shell's saves of the old user at pause and quit.
  backend.SaveGamesToUser(*old);
  stepUntil([&] { return !services->auth().currentUser().has_value(); });
  // Saved once while the sign-out may still be under way and once after it; neither may bring the
  // old values back.
  backend.SaveGamesToUser(*old);
  // Gives a delayed write time to land before the document is read.
  for (int frame = 0; frame < 30; ++frame) engine.step();

  const nlohmann::json document = *stored("users", old->id);
  EXPECT_EQ(document["deleted"], true);
  EXPECT_EQ(document["isOnline"], false);
  EXPECT_EQ(document["username"], "");
  EXPECT_EQ(document["emailAddress"], "");
  EXPECT_EQ(document["profileImage"], "");
  EXPECT_EQ(document["winCount"], 0);
  EXPECT_EQ(document["comboCount"], 0);
  // The login type is stored as a number, and 2 is ANONYMOUS.
  EXPECT_EQ(document["loginType"], 2);
  // The games are reset to those of a newly constructed user, not left empty.
  EXPECT_EQ(FirebaseHandler::ConvertJsonToGames(document["games"].get<std::string>()),
            User(loginType::ANONYMOUS, "", std::nullopt, "", "").games);
  // The saves after deletion must be dropped quietly, without an error in the log.
  EXPECT_TRUE(logs.at(LogLevel::Error).empty());
}

struct StatisticCase {
  const char* name;
  const char* gameName;
  GameStatus status;
  // Whether the result came after the two extra tries; it selects the extra column instead of the
  // regular one.
  bool twoMoreTries;
  // Counters before, and the counter paths expected to change with their deltas.
  std::map<std::string, int> before;
  std::map<std::string, int> changes;
};

class StatisticTest : public BackendTest, public ::testing::WithParamInterface<StatisticCase> {};

// Every counter of a statistics document by its dotted path.
std::map<std::string, int> countersOf(const nlohmann::json& document) {
  std::map<std::string, int> counters;
  // Two games, two results and two columns give eight paths, such as "ad.wins.extra". All eight
  // must be present as numbers.
  for (const char* game : {"solo", "ad"})
    for (const char* result : {"wins", "loses"})
      for (const char* column : {"regular", "extra"})
        counters[std::string(game) + "." + result + "." + column] =
            document[game][result][column].get<int>();
  return counters;
}

// The reverse of countersOf. Paths not given become 0, so a case lists only the counters that
// matter to it.
nlohmann::json statisticsWith(const std::map<std::string, int>& counters) {
  nlohmann::json document;
  for (const char* game : {"solo", "ad"})
    for (const char* result : {"wins", "loses"})
      for (const char* column : {"regular", "extra"}) {
        const auto it = counters.find(std::string(game) + "." + result + "." + column);
        document[game][result][column] = it == counters.end() ? 0 : it->second;
      }
  return document;
}

TEST_P(StatisticTest, CountsTheResultInTodaysDocument) {
  const StatisticCase& c = GetParam();
  const std::string day = Functions::GetCurrentFormattedDate("d-M-yyyy");
  // The day is the document's key, written without leading zeros. Checking it first makes a clock
  // that isn't at the expected start fail here and not as a missing count.
  ASSERT_EQ(day, "5-3-2026");
  storage().put("statistics", day, statisticsWith(c.before));
  FirebaseHandler& backend = startBackend();
  // An account is enough for counting; no user document is provisioned.
  signInAnonymously();
  std::map<std::string, int> expected = countersOf(statisticsWith(c.before));
  // Starts from all eight counters, so those without a delta must stay as they were.
  for (const auto& [path, delta] : c.changes) expected[path] += delta;

  backend.addStatistic(c.gameName, c.status, c.twoMoreTries);
  std::map<std::string, int> counters;
  // The lambda stores the counters as well as comparing them, so a failure prints the last values
  // seen. A change to a wrong counter never equals the expected map.
  stepUntil([&] { return (counters = countersOf(*stored("statistics", day))) == expected; });
  EXPECT_EQ(counters, expected);
  EXPECT_TRUE(logs.at(LogLevel::Error).empty());
}

// A result after two more tries takes back the loss counted earlier. In WinAfterTwoMoreTries
// ad.loses.regular goes from 1 to 0 and ad.wins.extra from 0 to 1; in LossAfterTwoMoreTries
// solo.loses.regular goes from 3 to 2 and solo.loses.extra from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, StatisticTest,
    ::testing::Values(
        StatisticCase{"RegularWin",
                      "solo",
                      GameStatus::WIN,
                      false,
                      {{"solo.wins.regular", 2}},
                      {{"solo.wins.regular", 1}}},
        StatisticCase{"WinAfterTwoMoreTries",
                      "ad",
                      GameStatus::WIN,
                      true,
                      {{"ad.loses.regular", 1}},
                      {{"ad.loses.regular", -1}, {"ad.wins.extra", 1}}},
        StatisticCase{
            "RegularLoss", "solo", GameStatus::LOSE, false, {}, {{"solo.loses.regular", 1}}},
        StatisticCase{"RevealedIsALoss",
                      "ad",
                      GameStatus::LOSE_REVEALED,
                      false,
                      {},
                      {{"ad.loses.regular", 1}}},
        StatisticCase{"LossAfterTwoMoreTries",
                      "solo",
                      GameStatus::LOSE,
                      true,
                      {{"solo.loses.regular", 3}},
                      {{"solo.loses.regular", -1}, {"solo.loses.extra", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, TheDaysFirstResultCreatesTheDocumentWithEightCounters) {
  const std::string day = Functions::GetCurrentFormattedDate("d-M-yyyy");
  // Removes any document of the day, so that the count has to create it.
  storage().remove("statistics", day);
  FirebaseHandler& backend = startBackend();
  signInAnonymously();
  backend.addStatistic("solo", GameStatus::WIN, false);
  std::optional<nlohmann::json> document;
  stepUntil([&] {
    // The null check comes first, since the document doesn't exist in the early frames; one
    // without the win yet keeps the loop going.
    return (document = stored("statistics", day)) && (*document)["solo"]["wins"]["regular"] == 1;
  });
  std::map<std::string, int> expected = countersOf(statisticsWith({}));
  expected["solo.wins.regular"] = 1;
  // All eight paths are read, so the new document must hold the seven zeros too and not just the
  // counter that changed.
  EXPECT_EQ(countersOf(*document), expected);
  EXPECT_EQ(logs.starting(LogLevel::Info,
                          "[FirebaseHandler] addStatistic: gameName: solo, gameStatus: WIN, "
                          "twoMoreTries: False")
                .size(),
            1u);
}

}  // namespace
}  // namespace tivrel::testing
