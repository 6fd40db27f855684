// The real program, headless, coming back to a saved login that cannot be used as it is: a
// guest's session file missing, damaged or refused by the service, the service down at the
// start, and the saved login itself lost with the preferences. None of them costs the player the
// account or its progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/server.h"
#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

constexpr const char* kFirstStart = "2025-06-15T09:00:00Z";
constexpr const char* kNextStart = "2025-06-15T10:00:00Z";

class SavedLoginProgramTest : public PlayerProgramTest {
 protected:
  /// Starts the program again on this test's data folder at kNextStart with a network.
  std::unique_ptr<Program> restart(const std::vector<std::string>& moreArgs = {}) {
    return startedAt(kNextStart, moreArgs);
  }
  /// A guest signed up and today's solo word won; the saved login then.
  std::string guestWithAWin(const std::vector<std::string>& moreArgs = {}) {
    auto game = signedUpAt(kFirstStart, "גלית", moreArgs);
    EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
    winAndGoHome(*game, todaysWords().solo, "NewGameButton");
    const std::string saved = ask(*game, "pref SavedLogin");
    quit(*game);
    return saved;
  }
  static std::string userIdOf(const std::string& savedLogin) {
    return nlohmann::json::parse(savedLogin, nullptr, false).value("userId", "");
  }
  /// The contents of the files kept aside as "<name>.<label>-<time>" in the data folder.
  std::vector<std::string> keptAside(const std::string& name, const std::string& label) const {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
      if (entry.path().filename().string().rfind(name + "." + label + "-", 0) == 0)
        texts.push_back(readFile(entry.path()));
    return texts;
  }
  /// Today's solo game is over: the main screen's button opens the ad game's advertisement.
  static void expectTodaysSoloWon(Program& game) {
    EXPECT_EQ(ask(game, "click NewGameButton"), "ok");
    EXPECT_EQ(ask(game, "until RewardedAd"), "ok");
  }
};

struct SessionDamage {
  const char* name;
  // What the session file holds at the next start: none for a missing file, else a function
  // of what it held.
  std::optional<std::string> (*damage)(const std::string& kept);
  // How the file is kept aside: unreadable ("corrupt"), or refused by the service.
  const char* asideAs;
};

// The kept session with a refresh token the service never issued.
std::optional<std::string> withAnUnknownToken(const std::string& kept) {
  auto session = nlohmann::json::parse(kept);
  session["refreshToken"] = "a-token-the-service-never-issued";
  return session.dump();
}

class UnreadableSessionTest : public SavedLoginProgramTest,
                              public ::testing::WithParamInterface<SessionDamage> {};

TEST_P(UnreadableSessionTest, TheSavedGuestLoginIsNotReplacedByANewAccount) {
  const std::string saved = guestWithAWin();
  ASSERT_FALSE(userIdOf(saved).empty()) << saved;
  const std::string sessionFile = dataDir() + "/auth-session.json";
  const std::string kept = readFile(sessionFile);
  ASSERT_FALSE(kept.empty());
  const std::optional<std::string> damaged = GetParam().damage(kept);
  if (damaged) {
    writeFile(sessionFile, *damaged);
  } else {
    std::filesystem::remove(sessionFile);
  }

  auto game = restart();
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  EXPECT_EQ(ask(*game, "active SignInNotRestoredMessage"), "true");
  EXPECT_EQ(ask(*game, "text SignInNotRestoredMessage"), "לא הצלחנו לשחזר את ההתחברות הקודמת");
  EXPECT_EQ(ask(*game, "pref SavedLogin"), saved);
  EXPECT_EQ(count(log(*game), "Signed in as"), 0u) << "no account is made";
  if (damaged) {
    EXPECT_EQ(keptAside("auth-session.json", GetParam().asideAs),
              std::vector<std::string>{*damaged});
  }
  EXPECT_EQ(ask(*game, "click AnonymousSignInButton"), "ok") << "the sign-in buttons are offered";
  quit(*game);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, UnreadableSessionTest,
    ::testing::Values(
        SessionDamage{"Missing", [](const std::string&) { return std::optional<std::string>(); },
                      ""},
        SessionDamage{"Empty", [](const std::string&) { return std::optional<std::string>(""); },
                      "corrupt"},
        SessionDamage{"Truncated",
                      [](const std::string& kept) {
                        return std::optional<std::string>(kept.substr(0, kept.size() / 2));
                      },
                      "corrupt"},
        SessionDamage{"Garbage",
                      [](const std::string&) {
                        return std::optional<std::string>("\x01\x02 not a session \xff");
                      },
                      "corrupt"},
        SessionDamage{"RefusedByTheService", withAnUnknownToken, "refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedLoginProgramTest, AServiceDownAtTheStartOffersARetryThatSignsTheSameGuestIn) {
  TempDir serviceData;
  const auto serviceAt = [&](int port) {
    server::ServerConfig config;
    config.listenHost = "127.0.0.1";
    config.port = port;
    config.dataDir = serviceData.path().string();
    config.httpThreads = 16;
    config.wordsFile = std::string(TIVREL_RESOURCES) + "/Words/words.txt";
    auto service = std::make_unique<server::Server>(config);
    EXPECT_TRUE(service->start());
    return service;
  };
  auto service = serviceAt(0);
  const int port = service->port();
  const std::vector<std::string> remote{"--server", service->baseUrl()};
  const std::string saved = guestWithAWin(remote);
  service->stop();
  service.reset();
  // The dark layout has the retry of its own.
  const std::string preferences = dataDir() + "/preferences.json";
  auto stored = nlohmann::json::parse(readFile(preferences));
  stored["ColorMode"] = "dark";
  writeFile(preferences, stored.dump());

  auto game = restart(remote);
  EXPECT_EQ(ask(*game, "until RetrySignInButton 30"), "ok");
  EXPECT_EQ(ask(*game, "sprite RetrySignInButton"), "Images/SplashScreen/Dark/saveUsernameButton");
  EXPECT_EQ(ask(*game, "text SignInRetryMessage"),
            "אין כרגע קשר עם שרת המשחק. החשבון שלך שמור, נסו שוב.");
  EXPECT_EQ(ask(*game, "active AnonymousSignInButton"), "false") << "no sign-in buttons";
  EXPECT_EQ(ask(*game, "active Loader"), "false");
  EXPECT_EQ(ask(*game, "active SignInNotRestoredMessage"), "false");
  EXPECT_EQ(ask(*game, "pref SavedLogin"), saved);

  service = serviceAt(port);
  for (int i = 0; i < 100 && ask(*game, "active NoInternetCard") == "true"; ++i)
    ask(*game, "wait 0.1");
  EXPECT_EQ(ask(*game, "click RetrySignInButton"), "ok");
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  EXPECT_EQ(ask(*game, "pref SavedLogin"), saved);
  EXPECT_EQ(counters(*game), "1/1");
  expectTodaysSoloWon(*game);
  quit(*game);
}

TEST_F(SavedLoginProgramTest, AGuestWhoseSavedLoginWasLostSignsUpAgainAndKeepsTheProgress) {
  const std::string saved = guestWithAWin();
  const std::string preferences = dataDir() + "/preferences.json";
  ASSERT_TRUE(std::filesystem::exists(preferences));
  writeFile(preferences, "{\"SavedLogin\": \"{\\\"userId");

  auto game = restart();
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  submitUsername(*game, "אורח2");
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  ask(*game, "click InfoCloseButton");  // the first run's popup, its mark lost with the file
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(userIdOf(ask(*game, "pref SavedLogin")), userIdOf(saved)) << "the same account";
  EXPECT_EQ(counters(*game), "1/1");
  expectTodaysSoloWon(*game);
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
