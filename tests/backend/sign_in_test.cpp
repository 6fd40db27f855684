// Signing in: the provider operations, the provisioning of the user document, the username
// rule and the random texts of the sign-in.
#include <regex>
#include <set>

#include "Scripts/Functions.h"
#include "platform/desktop/google_signin/desktop_google_signin.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel {

// The sign-in's private helpers, reached by the tests.
struct FirebaseHandlerTestAccess {
  // Static, so the tests need no handler object. The struct stands outside the unnamed namespace,
  // where the same name would be a different type from tivrel::FirebaseHandlerTestAccess.
  static std::string nonce(std::int32_t length) {
    return FirebaseHandler::GenerateRandomStringApple(length);
  }
  // Takes a view, so the digest covers the exact bytes given, including none at all.
  static std::string sha256(std::string_view raw) {
    return FirebaseHandler::GenerateSHA256NonceFromRawNonce(raw);
  }
};

namespace testing {
namespace {

class SignInTest : public BackendTest {};

// A stored user document of a user in the middle of the day's games.
nlohmann::json playingUserDocument(const std::string& id, loginType type) {
  User stored(type, id, std::string("שמור"), "kept@example.test", "", testStartTime());
  // Counters other than zero let the tests tell a loaded user from a newly created one.
  stored.winCount = 7;
  stored.comboCount = 3;
  nlohmann::json document = FirebaseHandler::ToFirestoreDocument(stored, testStartTime());
  // The document holds the games as text, so changing them means parsing, editing and writing the
  // text back.
  Games games = FirebaseHandler::ConvertJsonToGames(document["games"].get<std::string>());
  games.solo.GameStatus = GameStatus::NORMAL_PLAYABLE;
  games.solo.Tries = {"ש", "ל", "ו", "ם", "ה"};
  // One indicator for each of the five letters in Tries.
  games.solo.Indicators = {2, 0, 1, 0, 2};
  games.solo.KeyboardIndicators = {{"ש", 2}, {"ל", 0}};
  games.solo.CurrentRow = 1;
  document["games"] = FirebaseHandler::ConvertToGamesJson(games).ToJson();
  return document;
}

struct ProvisioningCase {
  const char* name;
  loginType type;
  // The document there before the sign-in: none, a playing user's, or that one marked deleted
  // or with empty games.
  enum class Stored { None, Playing, Deleted, EmptyGames } before;
  // The name passed to the provisioning. It is not always the name the user ends up with, which is
  // expectUsername.
  std::optional<std::string> username;
  // Chooses which half of the test's checks applies: a fresh user, or one loaded from the stored
  // document.
  bool expectCreated;
  std::optional<std::string> expectUsername;
};

class ProvisioningTest : public BackendTest,
                         public ::testing::WithParamInterface<ProvisioningCase> {};

// Places the starting document, provisions the user, then compares both the returned user and the
// stored document with what the case expects.
TEST_P(ProvisioningTest, LoadsOrCreatesTheUserDocument) {
  const ProvisioningCase& c = GetParam();
  FirebaseHandler& backend = startBackend();
  // The sign-in comes first because its uid is the document's key. The handle is anonymous even in
  // the GOOGLE cases; the login type is passed separately.
  const AuthUser handle = signInAnonymously();
  nlohmann::json before = playingUserDocument(handle.uid, c.type);
  // The mark is added to a full playing document, so the old counters 7 and 3 are still there and
  // creation has to replace them.
  if (c.before == ProvisioningCase::Stored::Deleted) before["deleted"] = true;
  if (c.before == ProvisioningCase::Stored::EmptyGames) before["games"] = "";
  if (c.before != ProvisioningCase::Stored::None) storage().put("users", handle.uid, before);

  const auto result = await(backend.HandleFirestoreUser(handle, c.type, c.username));
  ASSERT_TRUE(result.ok()) << result.error().message;
  const std::shared_ptr<User> user = result.value();
  ASSERT_NE(user, nullptr);
  // Compares pointers: the result must be the very object the backend holds, so later changes
  // through either are seen by both.
  EXPECT_EQ(user, backend.getUser());
  EXPECT_EQ(user->id, handle.uid);
  EXPECT_EQ(user->loginType, c.type);
  EXPECT_EQ(user->username, c.expectUsername);

  const auto after = stored("users", handle.uid);
  ASSERT_TRUE(after.has_value());
  // Holds for a document that was marked deleted too, since provisioning writes it anew.
  EXPECT_EQ((*after)["deleted"], false);
  // What the constructor gives, used both for created users and for stored games that are empty.
  const Games fresh = User(c.type, "", std::nullopt, "", "").games;
  if (c.expectCreated) {
    EXPECT_EQ(user->winCount, 0);
    EXPECT_EQ(user->comboCount, 0);
    EXPECT_EQ(user->games, fresh);
    EXPECT_EQ((*after)["winCount"], 0);
    // A default json value is null, so a user without a name has the key with null and not an
    // empty text.
    EXPECT_EQ((*after)["username"],
              c.expectUsername ? nlohmann::json(*c.expectUsername) : nlohmann::json());
    // A document marked deleted is logged as not existing, just like a missing one.
    EXPECT_EQ(
        logs.starting(LogLevel::Info, "[FirebaseSignIn] User " + handle.uid + " does not exist")
            .size(),
        1u);
  } else {
    EXPECT_EQ(user->winCount, 7);
    EXPECT_EQ(user->comboCount, 3);
    // Empty stored games affect just the games: the counters 7 and 3 are still loaded.
    const Games expected =
        c.before == ProvisioningCase::Stored::EmptyGames
            ? fresh
            : FirebaseHandler::ConvertJsonToGames(before["games"].get<std::string>());
    EXPECT_EQ(user->games, expected);
    // Only a sign-up (an anonymous sign-in with a name) writes to a stored document: its name.
    nlohmann::json expectedAfter = before;
    if (c.type == loginType::ANONYMOUS && c.username) expectedAfter["username"] = *c.username;
    // Compares the whole document, so loading may not touch any other field, lastOnline and
    // isOnline included.
    EXPECT_EQ(*after, expectedAfter);
    // The log line ends with the games text as stored, which is empty in the EmptyGames case.
    EXPECT_EQ(logs.starting(LogLevel::Info, "[FirebaseSignIn] User " + handle.uid +
                                                " already exists in Firestore with games " +
                                                before["games"].get<std::string>())
                  .size(),
              1u);
  }
}

using Stored = ProvisioningCase::Stored;
// The same situation gives different names by login type: with "שמור" stored, a Google sign-in
// ignores the given "אחר", while an anonymous one replaces the stored name with "חדש".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProvisioningTest,
    ::testing::Values(ProvisioningCase{"NewGoogleUserWithAName", loginType::GOOGLE, Stored::None,
                                       "דנה", true, "דנה"},
                      ProvisioningCase{"ExistingGoogleUserKeepsTheStoredName", loginType::GOOGLE,
                                       Stored::Playing, "אחר", false, "שמור"},
                      ProvisioningCase{"DeletedDocumentStartsAfresh", loginType::GOOGLE,
                                       Stored::Deleted, "דנה", true, "דנה"},
                      ProvisioningCase{"AnonymousWithANameKeepsTheProgressAndTakesTheName",
                                       loginType::ANONYMOUS, Stored::Playing, "חדש", false, "חדש"},
                      ProvisioningCase{"AnonymousWithANameCreatesWhenNoneIsStored",
                                       loginType::ANONYMOUS, Stored::None, "חדש", true, "חדש"},
                      ProvisioningCase{"AnonymousWithoutANameLoads", loginType::ANONYMOUS,
                                       Stored::Playing, std::nullopt, false, "שמור"},
                      ProvisioningCase{"AnonymousWithoutANameCreatesWithNoName",
                                       loginType::ANONYMOUS, Stored::None, std::nullopt, true,
                                       std::nullopt},
                      ProvisioningCase{"EmptyStoredGamesKeepFreshGames", loginType::GOOGLE,
                                       Stored::EmptyGames, std::nullopt, false, "שמור"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, NewUserDocumentHoldsElevenKeysFreshGamesAndZeroCounters) {
  FirebaseHandler& backend = startBackend();
  const AuthUser handle = signInAnonymously();
  ASSERT_TRUE(await(backend.HandleFirestoreUser(handle, loginType::ANONYMOUS, std::nullopt)).ok());
  const auto document = stored("users", handle.uid);
  ASSERT_TRUE(document.has_value());
  // A set ignores the order of the keys, and comparing it whole catches an extra key as well as a
  // missing one.
  std::set<std::string> keys;
  for (const auto& [key, value] : document->items()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"id", "username", "emailAddress", "profileImage",
                                         "loginType", "games", "winCount", "comboCount", "deleted",
                                         "lastOnline", "isOnline"}));
  EXPECT_EQ((*document)["loginType"], 2);
  EXPECT_EQ((*document)["emailAddress"], "");
  EXPECT_EQ((*document)["isOnline"], true);
  EXPECT_TRUE(db::readTimestamp((*document)["lastOnline"]).has_value());
  const Games games = FirebaseHandler::ConvertJsonToGames((*document)["games"].get<std::string>());
  // This format pads with zeros, unlike the key of the statistics document: 5 March 2026 is
  // 05/03/2026 here and 5-3-2026 there.
  EXPECT_EQ(games.Date, Functions::GetCurrentFormattedDate("dd/MM/yyyy"));
  // A new user can start the solo game at once, while the ad game is blocked at first.
  EXPECT_EQ(games.solo.GameStatus, GameStatus::NOT_STARTED);
  EXPECT_EQ(games.ad.GameStatus, GameStatus::BLOCKED);
  EXPECT_TRUE(games.solo.Tries.empty());
  EXPECT_EQ((*document)["winCount"], 0);
  EXPECT_EQ((*document)["comboCount"], 0);
}

TEST_F(SignInTest, GoogleSignInNamesTheUserByTheFirstWordOfTheDisplayName) {
  // Set before the sign-in, because the ID token is signed from these claims at that moment.
  google.claims = {{"sub", "google-dana"},
                   {"name", "Dana Levi"},
                   {"email", "dana@example.test"},
                   {"picture", "https://example.test/dana.png"}};
  FirebaseHandler& backend = startBackend();
  // Signing in yields just the account handle; the user document is made by the separate
  // HandleFirestoreUser call below.
  const auto handle = await(backend.SignInWithGoogleAsync());
  ASSERT_TRUE(handle.ok()) << handle.error().message;
  ASSERT_TRUE(handle.value().has_value());
  EXPECT_EQ(handle.value()->displayName, "Dana Levi");

  const auto user =
      await(backend.HandleFirestoreUser(*handle.value(), loginType::GOOGLE, std::nullopt));
  ASSERT_TRUE(user.ok()) << user.error().message;
  // No name was passed, so "Dana" is taken from "Dana Levi".
  EXPECT_EQ(user.value()->username, std::optional<std::string>("Dana"));
  EXPECT_EQ(user.value()->emailAddress, "dana@example.test");
  EXPECT_EQ(user.value()->profileImage, "https://example.test/dana.png");
  // The log shows the name that was passed in, not the one derived from the display name, so
  // nothing stands between "username" and the comma.
  EXPECT_EQ(logs.starting(LogLevel::Info,
                          "[FirebaseSignIn] User " + handle.value()->uid +
                              " does not exist in Firestore, creating a new one with loginType "
                              "GOOGLE, username , and photo https://example.test/dana.png")
                .size(),
            1u);
  const auto document = stored("users", handle.value()->uid);
  ASSERT_TRUE(document.has_value());
  // The stored number for GOOGLE is 0.
  EXPECT_EQ((*document)["loginType"], 0);
  EXPECT_EQ((*document)["username"], "Dana");
}

TEST_F(SignInTest, AGoogleClientFailureSignsOutLogsAndGivesNoUser) {
  google.failure = "Google sign-in was cancelled";
  FirebaseHandler& backend = startBackend();
  const auto handle = await(backend.SignInWithGoogleAsync());
  // A failure of the Google client is not a failed task: the caller gets success with no account
  // and learns the reason from the log alone.
  ASSERT_TRUE(handle.ok());
  EXPECT_FALSE(handle.value().has_value());
  // The failed attempt must also sign the Google client out, exactly once.
  EXPECT_EQ(google.signOuts, 1);
  EXPECT_EQ(logs.at(LogLevel::Error),
            std::vector<std::string>{"Google Sign-In failed: Google sign-in was cancelled"});
}

TEST_F(SignInTest, WithoutAClientIdTheRealGoogleClientSaysItIsNotConfigured) {
  desktop::DesktopGoogleSignIn realClient([](const std::string&) { return false; });
  BackendConfig configuration = config();
  // The configuration holds a plain pointer to a client that lives in this test's own scope.
  configuration.googleSignIn = &realClient;
  configuration.google.clientId.clear();
  FirebaseHandler& backend = startBackend(configuration);
  const auto handle = await(backend.SignInWithGoogleAsync());
  ASSERT_TRUE(handle.ok());
  EXPECT_FALSE(handle.value().has_value());
  EXPECT_EQ(
      logs.starting(LogLevel::Error, "Google Sign-In failed: Google sign-in is not configured")
          .size(),
      1u);
  // The backend's object is destroyed here because realClient ends with this function, before the
  // fixture is torn down; otherwise the backend would hold a dangling pointer.
  engine.destroyNow(&backend.object());
}

TEST_F(SignInTest, ATokenTheServiceRefusesGivesNoUserSilently) {
  // The "aud" claim names another audience, so the Google client succeeds and it is the service
  // that turns the token down.
  google.claims = {{"sub", "google-late"}, {"name", "Late"}, {"aud", "another-client"}};
  FirebaseHandler& backend = startBackend();
  const auto handle = await(backend.SignInWithGoogleAsync());
  ASSERT_TRUE(handle.ok());
  EXPECT_FALSE(handle.value().has_value());
  // Unlike a failure of the Google client, this refusal writes no error.
  EXPECT_TRUE(logs.at(LogLevel::Error).empty());
}

TEST_F(SignInTest, ASignInRequestedWhileOneIsRunningIsIgnoredAndLogged) {
  FirebaseHandler& backend = startBackend();
  // Kept without awaiting it, so that the second request arrives while the first is still running.
  const Task<std::optional<AuthUser>> first = backend.SignInAnonymouslyAsync();
  // True before any frame has run, so the running state is set inside the call itself.
  EXPECT_TRUE(backend.signInRunning());
  const Task<std::optional<AuthUser>> second = backend.SignInAnonymouslyAsync();
  // The ignored request is awaited first; it must complete by itself with no account, and must not
  // disturb the first.
  const auto secondResult = await(second);
  const auto firstResult = await(first);
  ASSERT_TRUE(firstResult.ok() && secondResult.ok());
  EXPECT_TRUE(firstResult.value().has_value());
  EXPECT_FALSE(secondResult.value().has_value());
  EXPECT_EQ(
      logs.starting(LogLevel::Warning, "[FirebaseSignIn] A sign-in is already under way").size(),
      1u);
  // The state has to be cleared at the end, or later sign-ins would be ignored too.
  EXPECT_FALSE(backend.signInRunning());
}

TEST_F(SignInTest, AppleSignInAnswersNothingAtOnce) {
  FirebaseHandler& backend = startBackend();
  const auto answer = backend.SignInAppleAsync();
  // No frame is stepped, so the task must already be complete when it is returned.
  ASSERT_TRUE(answer.done());
  ASSERT_TRUE(answer.result().ok());
  // Both halves of the pair are empty, and the task still counts as successful.
  EXPECT_FALSE(answer.result().value().first.has_value());
  EXPECT_FALSE(answer.result().value().second.has_value());
  EXPECT_EQ(logs.at(LogLevel::Warning),
            std::vector<std::string>{
                "[FirebaseHandler] SignInAppleAsync - Not on iOS, returning default"});
}

struct UsernameCase {
  const char* name;
  const char* text;
  bool valid;
};

class UsernameRuleTest : public ::testing::TestWithParam<UsernameCase> {};

TEST_P(UsernameRuleTest, AcceptsHebrewLettersAndDigitsOfTwoToTenUnits) {
  // Length is not counted in UTF-8 bytes, where a Hebrew letter takes two: one letter is two bytes
  // and refused, ten letters are twenty bytes and accepted.
  EXPECT_EQ(Functions::isUsernameValid(GetParam().text), GetParam().valid) << GetParam().text;
}

// VowelPoint and Space are within the length limits, so they are refused for their characters.
// FinalForms shows that the word-final letter shapes count as letters.
INSTANTIATE_TEST_SUITE_P(Cases, UsernameRuleTest,
                         ::testing::Values(UsernameCase{"TwoLetters", "דן", true},
                                           UsernameCase{"OneLetter", "ד", false},
                                           UsernameCase{"TenCharacters", "אבגדהוזחטי", true},
                                           UsernameCase{"ElevenCharacters", "אבגדהוזחטיכ", false},
                                           UsernameCase{"LettersThenDigits", "דנה123", true},
                                           UsernameCase{"DigitsOnly", "42", true},
                                           UsernameCase{"FinalForms", "ךםןףץ", true},
                                           UsernameCase{"LatinLetters", "Dana", false},
                                           UsernameCase{"Space", "דנה לוי", false},
                                           UsernameCase{"VowelPoint", "דָן", false},
                                           UsernameCase{"Punctuation", "דנה!", false},
                                           UsernameCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomStringTest, IsMadeOfWholeWordsWithinTheBounds) {
  // The anchors and the repeated group accept one or more listed words with nothing between them,
  // so a word cut short to fit the maximum would not match.
  const std::regex words(
      "^(sky|blue|red|green|star|light|dark|moon|sun|fire|ice|leaf|wind|storm|cloud|rock|water|"
      "earth|metal|wood|"
      "river|ocean|flame|shadow|forest|mountain|valley|glow|spark|thunder|lightning|snow|rain|"
      "ember|sage|wave|"
      "peak|frost|mystic)+$");
  // A default-constructed handler is enough; generating text needs no started backend.
  FirebaseHandler generator;
  for (const auto& [minLength, maxLength] :
       std::vector<std::pair<int, int>>{{6, 8}, {3, 5}, {10, 20}, {1, 9}}) {
    // The text is random, so each pair of bounds is tried fifty times.
    for (int i = 0; i < 50; ++i) {
      const std::string text = generator.GenerateRandomString(minLength, maxLength);
      EXPECT_GE(static_cast<int>(text.size()), minLength) << text;
      EXPECT_LE(static_cast<int>(text.size()), maxLength) << text;
      EXPECT_TRUE(std::regex_match(text, words)) << text;
    }
  }
  // With both bounds at zero the empty text already fits, and no word is added.
  EXPECT_EQ(generator.GenerateRandomString(0, 0), "");
}

TEST(RandomStringTest, BoundsThatCouldNeverBeMetAreRefused) {
  FirebaseHandler generator;
  // With 7 to 8, words adding up to 6 letters are too short, yet the shortest word, three letters,
  // would make 9. Likewise 3 + 3 = 6 passes the maximum of 5 in the pairs starting with 5 and 4.
  // The pair 1, 0 is the wrong way round. By contrast 6 to 8 is accepted, since 5 + 3 is still 8.
  for (const auto& [minLength, maxLength] :
       std::vector<std::pair<int, int>>{{7, 8}, {5, 5}, {1, 0}, {4, 5}}) {
    EXPECT_THROW(generator.GenerateRandomString(minLength, maxLength), std::invalid_argument)
        << minLength << ", " << maxLength;
  }
}

TEST(NonceTest, HasTheLengthAskedAndOnlyAlphabetCharacters) {
  // Ten digits, 25 capitals, 26 small letters and three marks make 64; the capital W is the one
  // letter left out.
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  EXPECT_EQ(alphabet.size(), 64u);
  std::set<char> seen;
  for (const int length : {1, 32, 100}) {
    const std::string nonce = FirebaseHandlerTestAccess::nonce(length);
    EXPECT_EQ(static_cast<int>(nonce.size()), length);
    for (const char c : nonce) {
      EXPECT_NE(alphabet.find(c), std::string::npos) << c;
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.count('W'), 0u);
  // Two nonces of 32 random characters are practically never equal, so a match would mean a
  // repeated sequence.
  EXPECT_NE(FirebaseHandlerTestAccess::nonce(32), FirebaseHandlerTestAccess::nonce(32));
}

TEST(NonceTest, ALengthBelowOneIsRefused) {
  for (const int length : {0, -3}) {
    try {
      // Reaching the line after this call means nothing was thrown. The try block is used instead
      // of EXPECT_THROW because the message is checked too.
      FirebaseHandlerTestAccess::nonce(length);
      ADD_FAILURE() << "no error for " << length;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
    }
  }
}

TEST(NonceTest, Sha256FormIsTheStandardDigestInLowercaseHex) {
  // The published SHA-256 test vectors.
  EXPECT_EQ(FirebaseHandlerTestAccess::sha256("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Empty input is accepted and gives the digest of zero bytes.
  EXPECT_EQ(FirebaseHandlerTestAccess::sha256(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Just the form is checked for non-ASCII input: 32 digest bytes must give 64 lowercase digits,
  // so a byte below 16 needs its leading zero.
  const std::string hebrew = FirebaseHandlerTestAccess::sha256("שלום");
  EXPECT_TRUE(std::regex_match(hebrew, std::regex("^[0-9a-f]{64}$"))) << hebrew;
}

}  // namespace
}  // namespace testing
}  // namespace tivrel
