/*
 * Checks how a day's games and a user become stored data and come back, through the conversions of
 * FirebaseHandler and the JSON records they fill. One helper supplies filled-in games and another
 * puts them into a user, so the same values run through the text tests and the document tests. The
 * games travel as JSON text inside a single string member of the user document, which is why
 * malformed games text also makes a document unreadable. Document tests pass UTC now as an
 * argument, so their dates and timestamps do not depend on when they run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Scripts/FirebaseHandler.h"
#include "tests/model/TestTime.h"

namespace tivrel {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testtime::utc;

// A pair of games with every field away from its default.
Games gamesInProgress() {
  Games games;
  games.Date = "14/07/2026";
  GameState& solo = games.solo;
  // Each letter is a string of its own because a Hebrew letter takes two bytes in UTF-8 and would
  // not fit a char.
  solo.Tries = {"ש", "ל", "ו", "ם", "ך", "ב", "י"};
  solo.Indicators = {2, 0, 1, 0, 0};
  solo.KeyboardIndicators = {{"ש", 2}, {"ל", 0}, {"ו", 1}, {"ם", 0}, {"ך", 0}};
  solo.CurrentCell = 2;
  solo.CurrentRow = 1;
  solo.KeyboardDisabled = true;
  solo.GameStatus = GameStatus::LOSE;
  solo.twoMoreTries = true;
  games.ad.GameStatus = GameStatus::NORMAL_PLAYABLE;
  games.ad.Tries = {"א"};
  return games;
}

// Builds the GamesJson record first and then its text, the form in which a document keeps its
// games, so tests can also put the result straight into one.
std::string textOf(const Games& games) {
  return FirebaseHandler::ConvertToGamesJson(games).ToJson();
}

// Takes ordered_json because plain nlohmann::json sorts members by name, which would hide the
// order they were written in.
std::vector<std::string> memberNames(const ordered_json& object) {
  std::vector<std::string> names;
  for (const auto& item : object.items()) names.push_back(item.key());
  return names;
}

TEST(GamesTextTest, RoundTripKeepsEveryField) {
  // The filled-in pair exposes a field lost or swapped on the way; the default pair covers empty
  // lists and an empty keyboard map.
  for (const Games& games : {gamesInProgress(), Games{}}) {
    const Games readBack = FirebaseHandler::ConvertJsonToGames(textOf(games));
    EXPECT_EQ(readBack, games);
  }
}

TEST(GamesTextTest, IsCompactWithMembersInFieldOrder) {
  const std::string text = textOf(gamesInProgress());
  const auto parsed = ordered_json::parse(text);
  EXPECT_EQ(text, parsed.dump(-1, ' ', false)) << "not compact";
  // The extra parentheses stop the preprocessor from splitting the macro's arguments at the commas
  // of the braced list.
  EXPECT_EQ(memberNames(parsed), (std::vector<std::string>{"Date", "solo", "ad"}));
  const std::vector<std::string> stateMembers = {
      "gameName",    "Tries",      "Indicators",       "KeyboardIndicatorsList",
      "CurrentCell", "CurrentRow", "KeyboardDisabled", "GameStatus",
      "twoMoreTries"};
  EXPECT_EQ(memberNames(parsed["solo"]), stateMembers);
  EXPECT_EQ(memberNames(parsed["ad"]), stateMembers);
  EXPECT_EQ(memberNames(parsed["solo"]["KeyboardIndicatorsList"][0]),
            (std::vector<std::string>{"Key", "Value"}));
}

TEST(GamesTextTest, StoresTypedMembersAndRawLetters) {
  const std::string text = textOf(gamesInProgress());
  EXPECT_NE(text.find("\"ש\""), std::string::npos) << "letters are written as raw UTF-8";
  const auto parsed = json::parse(text);
  const auto& solo = parsed["solo"];
  EXPECT_EQ(parsed["Date"], "14/07/2026");
  EXPECT_EQ(solo["gameName"], "solo");
  EXPECT_EQ(solo["Tries"], json(gamesInProgress().solo.Tries));
  EXPECT_EQ(solo["Indicators"], json::array({2, 0, 1, 0, 0}));
  EXPECT_EQ(solo["KeyboardIndicatorsList"].size(), 5u);
  // Checked by type because nlohmann::json treats 2 and 2.0 as equal, so comparing values would
  // let a floating-point number through.
  EXPECT_TRUE(solo["CurrentCell"].is_number_integer());
  // Statuses are stored as numbers, which makes the enum's values part of the format: renumbering
  // LOSE from 4 would change the meaning of games already saved.
  EXPECT_EQ(solo["GameStatus"], 4);
  EXPECT_EQ(solo["KeyboardDisabled"], true);
  EXPECT_EQ(solo["twoMoreTries"], true);
  EXPECT_EQ(parsed["ad"]["GameStatus"], 1);
  // The map itself stays out of the text; its entries appear only in KeyboardIndicatorsList.
  EXPECT_FALSE(solo.contains("KeyboardIndicators"));
}

TEST(GamesTextTest, EmptyKeyboardMapIsAnEmptyArrayAndReadsBackEmpty) {
  const std::string text = textOf(Games{});
  EXPECT_EQ(json::parse(text)["solo"]["KeyboardIndicatorsList"], json::array());
  EXPECT_TRUE(FirebaseHandler::ConvertJsonToGames(text).solo.KeyboardIndicators.empty());
}

TEST(GamesTextTest, ReadsEscapedAndRawLettersAlike) {
  const std::string escaped =
      R"({"Date":"05/01/2026","solo":{"Tries":["\u05e9"],"KeyboardIndicatorsList":[{"Key":"\u05E9","Value":2}]}})";
  const std::string raw =
      R"({"Date":"05/01/2026","solo":{"Tries":["ש"],"KeyboardIndicatorsList":[{"Key":"ש","Value":2}]}})";
  const Games fromEscaped = FirebaseHandler::ConvertJsonToGames(escaped);
  const Games fromRaw = FirebaseHandler::ConvertJsonToGames(raw);
  EXPECT_EQ(fromEscaped.solo.Tries, std::vector<std::string>{"ש"});
  EXPECT_EQ(fromEscaped.solo.KeyboardIndicators.at("ש"), 2);
  EXPECT_EQ(fromEscaped, fromRaw);
}

TEST(GamesTextTest, MissingOrNullMembersReadAsAFreshRecord) {
  Games partial;
  partial.Date = "05/01/2026";
  partial.solo.Tries = {"ק"};
  partial.solo.CurrentCell = 1;
  // NOT_STARTED is the default for solo but not for ad, which starts as BLOCKED, so this case
  // proves that a stored 0 is read and not taken for a missing value.
  Games adOnlyStatus;
  adOnlyStatus.ad.GameStatus = GameStatus::NOT_STARTED;
  struct Case {
    std::string text;
    Games expected;
  };
  const Case cases[] = {
      {"{}", Games{}},
      {R"({"Date":null,"solo":null,"ad":{}})", Games{}},
      {R"({"solo":{"gameName":null,"Indicators":null}})", Games{}},
      {R"({"Date":"05/01/2026","solo":{"Tries":["ק"],"CurrentCell":1}})", partial},
      {R"({"ad":{"GameStatus":0},"unknown":[1,2]})", adOnlyStatus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirebaseHandler::ConvertJsonToGames(c.text), c.expected);
  }
}

// One exception type covers broken syntax, wrong member types and values out of range. The
// library's own parse errors do not derive from std::invalid_argument, and its plain numeric
// conversion would cut 1.5 to 1, so the reader has to translate the former and check the latter
// itself. 2147483648 is one more than a 32-bit int can hold.
TEST(GamesTextTest, TextsThatAreNotGamesFailToTheCaller) {
  const char* texts[] = {
      "",
      "not json",
      "[]",
      "42",
      R"("games")",
      R"({"Date":5})",
      R"({"solo":[]})",
      R"({"solo":{"Tries":[1]}})",
      R"({"solo":{"Tries":"ש"}})",
      R"({"solo":{"Indicators":[1.5]}})",
      R"({"solo":{"CurrentCell":2147483648}})",
      R"({"solo":{"CurrentRow":"1"}})",
      R"({"solo":{"KeyboardDisabled":1}})",
      R"({"ad":{"GameStatus":7}})",
      R"({"ad":{"GameStatus":-1}})",
      R"({"solo":{"KeyboardIndicatorsList":[{"Key":"ש","Value":"2"}]}})",
      R"({"solo":{"KeyboardIndicatorsList":["ש"]}})",
      R"({"Date":"05/01/2026",)",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FirebaseHandler::ConvertJsonToGames(text), std::invalid_argument);
  }
}

TEST(GamesTextTest, DuplicateKeyboardKeyFailsNamingTheKey) {
  const std::string text =
      R"({"solo":{"KeyboardIndicatorsList":[{"Key":"ש","Value":1},{"Key":"ש","Value":2}]}})";
  // Caught by hand instead of with EXPECT_THROW because the message matters too: it must contain
  // the repeated letter.
  try {
    FirebaseHandler::ConvertJsonToGames(text);
    ADD_FAILURE() << "no error raised";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("ש"), std::string::npos) << error.what();
  }
}

TEST(GameStateJsonTest, PrepareForSerializationReplacesOldEntries) {
  GameStateJson record;
  record.KeyboardIndicatorsList = {{"old", 1}, {"ש", 0}};
  record.KeyboardIndicators = {{"ש", 2}, {"א", 1}};
  // The list is rebuilt from the map, not appended to: "old" disappears and ש takes the map's 2 in
  // place of 0. The second call must leave the same two entries, ordered by key and not as they
  // were inserted.
  record.PrepareForSerialization();
  record.PrepareForSerialization();
  const std::vector<KeyboardIndicator> expected = {{"א", 1}, {"ש", 2}};
  EXPECT_EQ(record.KeyboardIndicatorsList, expected);
}

TEST(GamesJsonTest, NewRecordHasSoloNotStartedAndAdBlocked) {
  const GamesJson record;
  EXPECT_EQ(record.Date, "");
  EXPECT_EQ(record.solo.gameName, "solo");
  EXPECT_EQ(record.solo.GameStatus, GameStatus::NOT_STARTED);
  EXPECT_EQ(record.ad.gameName, "ad");
  EXPECT_EQ(record.ad.GameStatus, GameStatus::BLOCKED);
  EXPECT_TRUE(record.solo.Tries.empty() && record.solo.KeyboardIndicatorsList.empty());
}

// The constructor dates its own fresh games from now; they are then replaced by the filled-in
// pair, whose date is fixed at 14/07/2026.
User userInProgress(UtcTime now) {
  User user(loginType::APPLE, "uid-9", "דנה", "dana@example.com", "https://pic/9", now);
  user.games = gamesInProgress();
  user.winCount = 7;
  user.comboCount = 3;
  return user;
}

TEST(UserDocumentTest, HoldsAllElevenKeysWithFreshGamesDatedToday) {
  // At 21:00 UTC the game day has just moved on, so the fresh games are dated the 23rd while
  // lastOnline stays on the 22nd in UTC. The 45 milliseconds check the padding to .045.
  const UtcTime now = utc(2026, 12, 22, 21, 0, 0, 45);
  const json document = FirebaseHandler::ToFirestoreDocument(userInProgress(now), now);
  // The count catches an added key that none of the checks below would notice.
  EXPECT_EQ(document.size(), 11u);
  EXPECT_EQ(document["id"], "uid-9");
  EXPECT_EQ(document["username"], "דנה");
  EXPECT_EQ(document["emailAddress"], "dana@example.com");
  EXPECT_EQ(document["profileImage"], "https://pic/9");
  EXPECT_EQ(document["loginType"], 1);
  EXPECT_EQ(document["winCount"], 7);
  EXPECT_EQ(document["comboCount"], 3);
  EXPECT_EQ(document["deleted"], false);
  EXPECT_EQ(document["isOnline"], true);
  EXPECT_EQ(document["lastOnline"], (json{{"$timestamp", "2026-12-22T21:00:00.045Z"}}));
  ASSERT_TRUE(document["games"].is_string());
  // The user carries games in progress, yet the document holds fresh ones: ToFirestoreDocument
  // does not save the user's current games.
  Games fresh;
  fresh.Date = "23/12/2026";
  EXPECT_EQ(FirebaseHandler::ConvertJsonToGames(document["games"].get<std::string>()), fresh);
}

TEST(UserDocumentTest, NoUsernameIsStoredAsNull) {
  const UtcTime now = utc(2026, 1, 5);
  const User user(loginType::ANONYMOUS, "uid-a", std::nullopt, "", "", now);
  EXPECT_TRUE(FirebaseHandler::ToFirestoreDocument(user, now)["username"].is_null());
}

TEST(UserDocumentTest, ReadsBackTheStoredUserAndGames) {
  const UtcTime now = utc(2026, 7, 14, 10, 0, 0);
  const User saved = userInProgress(now);
  json document = FirebaseHandler::ToFirestoreDocument(saved, now);
  // The games in progress have to be put in by hand, since the conversion above wrote fresh ones.
  document["games"] = textOf(saved.games);
  // Differs from the saved user's APPLE, which is stored as 1, so the expected ANONYMOUS can only
  // come from the document.
  document["loginType"] = 2;
  const User loaded = FirebaseHandler::FromFirestoreDocument(document, now);
  EXPECT_EQ(loaded.id, saved.id);
  EXPECT_EQ(loaded.username, saved.username);
  EXPECT_EQ(loaded.emailAddress, saved.emailAddress);
  EXPECT_EQ(loaded.profileImage, saved.profileImage);
  EXPECT_EQ(loaded.loginType, loginType::ANONYMOUS);
  EXPECT_EQ(loaded.winCount, 7);
  EXPECT_EQ(loaded.comboCount, 3);
  EXPECT_EQ(loaded.games, saved.games);
}

TEST(UserDocumentTest, EmptyOrNullGamesKeepFreshGamesDatedToday) {
  // 21:30 UTC on the 14th already belongs to the 15th, the date the fresh games must carry.
  const UtcTime now = utc(2026, 7, 14, 21, 30, 0);
  Games fresh;
  fresh.Date = "15/07/2026";
  for (const json& games : {json(""), json(nullptr)}) {
    SCOPED_TRACE(games.dump());
    json document = FirebaseHandler::ToFirestoreDocument(userInProgress(now), now);
    document["games"] = games;
    // A null username is valid and loads as no name, whereas a document without the key is
    // rejected.
    document["username"] = nullptr;
    const User loaded = FirebaseHandler::FromFirestoreDocument(document, now);
    EXPECT_EQ(loaded.games, fresh);
    EXPECT_FALSE(loaded.username.has_value());
  }
}

TEST(UserDocumentTest, MissingOrMistypedKeysFail) {
  const UtcTime now = utc(2026, 7, 14);
  const json good = FirebaseHandler::ToFirestoreDocument(userInProgress(now), now);
  struct Case {
    const char* key;
    json value;  // null with `remove` set means: the key is taken out
    bool remove;
  };
  // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, so the range must be checked
  // before narrowing.
  const Case cases[] = {
      {"loginType", nullptr, true},
      {"id", nullptr, true},
      {"username", nullptr, true},
      {"emailAddress", nullptr, true},
      {"profileImage", nullptr, true},
      {"winCount", nullptr, true},
      {"comboCount", nullptr, true},
      {"games", nullptr, true},
      {"loginType", 4, false},
      {"loginType", "0", false},
      {"id", 9, false},
      {"username", 5, false},
      {"winCount", 1.5, false},
      {"comboCount", 4294967296LL, false},
      {"games", "{", false},
      {"games", json::object(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << (c.remove ? " removed" : " = ") << c.value);
    // Works on a copy so that each case has exactly one fault.
    json document = good;
    if (c.remove) {
      document.erase(c.key);
    } else {
      document[c.key] = c.value;
    }
    EXPECT_THROW(FirebaseHandler::FromFirestoreDocument(document, now), std::invalid_argument);
  }
  EXPECT_THROW(FirebaseHandler::FromFirestoreDocument(json::array(), now), std::invalid_argument);
}

}  // namespace
}  // namespace tivrel
