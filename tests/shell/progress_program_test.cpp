// The real program, headless, keeping a player's progress: the board open across 21:00 UTC
// goes on with its own day, and judged rows, wins and saves that could not be sent survive a
// kill of the game and a service that is down.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/User.h"
#include "server/storage/storage.h"
#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

const char* const kNeutral = "#FFFFFFFF";

class ProgressProgramTest : public PlayerProgramTest {
 protected:
  /// Types `word` into `row` of the open board. Letters typed before today's word has been
  /// read change nothing, so the first one is typed until it shows.
  static void typeWord(Program& game, const std::string& word, int row) {
    EXPECT_EQ(ask(game, "until EnterKey"), "ok");
    const std::string first = "Cell_" + std::to_string(row) + "_0";
    const auto letters = crypto::utf8Characters(word);
    for (int i = 0; i < 100 && ask(game, "text " + first).empty(); ++i) {
      ask(game, "type " + letters.front());
      ask(game, "wait 0.1");
    }
    for (size_t i = 1; i < letters.size(); ++i) EXPECT_EQ(ask(game, "type " + letters[i]), "ok");
  }
  /// Guesses `word` (not today's) in `row` and waits until the row has been judged.
  static void guessWrong(Program& game, const std::string& word, int row) {
    typeWord(game, word, row);
    EXPECT_EQ(ask(game, "click EnterKey"), "ok");
    const std::string cell = "color Cell_" + std::to_string(row) + "_0";
    for (int i = 0; i < 200 && ask(game, cell) == kNeutral; ++i) ask(game, "wait 0.1");
    EXPECT_NE(ask(game, cell), kNeutral) << "row " << row << " was not judged";
  }
  /// Starts the program again on the same data folder at the game's UTC `now`; its saved
  /// login signs in.
  std::unique_ptr<Program> restart(const std::string& now,
                                   const std::vector<std::string>& moreArgs = {}) {
    auto game = startedAt(now, moreArgs);
    EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    EXPECT_EQ(ask(*game, "frames 2"), "ok");
    return game;
  }
  /// Opens the day's game from the main screen.
  static void openGame(Program& game) {
    EXPECT_EQ(ask(game, "click NewGameButton"), "ok");
    EXPECT_EQ(ask(game, "until EnterKey"), "ok");
  }
  /// Two different words of today's list (neither is the ad game's word when it is the solo).
  static std::pair<std::string, std::string> soloAndAnother() {
    const server::WordPair words = todaysWords();
    return {words.solo, words.ad};
  }
};

TEST_F(ProgressProgramTest, ABoardOpenAcrossTheNewDayGoesOnWithItsOwnDay) {
  const auto [solo, other] = soloAndAnother();
  const std::string otherFirst = crypto::utf8Characters(other).front();
  auto game = signedUpAt("2025-03-10T20:59:00Z");
  openGame(*game);
  guessWrong(*game, other, 0);
  const std::string judged = ask(*game, "color Cell_0_0");
  EXPECT_EQ(ask(*game, "clock 2025-03-10T21:00:30Z"), "ok");
  EXPECT_EQ(ask(*game, "frames 3"), "ok");
  EXPECT_EQ(count(log(*game), "[AppHandler] New day"), 1u);

  // The open board is the previous day's: the next row goes below the judged one, and the
  // word of its day wins it.
  typeWord(*game, solo, 1);
  EXPECT_EQ(ask(*game, "click EnterKey"), "ok");
  EXPECT_EQ(ask(*game, "until WinPopup 20"), "ok");
  EXPECT_EQ(ask(*game, "text Cell_0_0"), otherFirst);
  EXPECT_EQ(ask(*game, "color Cell_0_0"), judged);
  EXPECT_EQ(ask(*game, "text Cell_1_0"), crypto::utf8Characters(solo).front());
  closePopup(*game);
  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until NewGameButton"), "ok");
  EXPECT_EQ(ask(*game, "sprite NewGameButton"), "Images/MainScene/Light/newGameButton")
      << "today's games are untouched";
  EXPECT_EQ(ask(*game, "active TimerView"), "false");

  // Today's board is new, and so it stays after a restart.
  openGame(*game);
  EXPECT_EQ(ask(*game, "text Cell_0_0"), "");
  quit(*game);
  game = restart("2025-03-10T21:05:00Z");
  openGame(*game);
  EXPECT_EQ(ask(*game, "text Cell_0_0"), "");
  quit(*game);
}

TEST_F(ProgressProgramTest, AJudgedRowSurvivesAKillOfTheGame) {
  const auto [solo, other] = soloAndAnother();
  auto game = signedUpAt("2025-03-10T12:00:00Z");
  openGame(*game);
  guessWrong(*game, other, 0);
  const std::string judged = ask(*game, "color Cell_0_0");
  game->kill();

  game = restart("2025-03-10T12:05:00Z");
  openGame(*game);
  EXPECT_EQ(ask(*game, "text Cell_0_0"), crypto::utf8Characters(other).front());
  EXPECT_EQ(ask(*game, "color Cell_0_0"), judged);
  quit(*game);
}

TEST_F(ProgressProgramTest, AWinKilledAfterItsPopupKeepsTheWinAndTheCombo) {
  const auto [solo, other] = soloAndAnother();
  auto game = signedUpAt("2025-03-10T12:00:00Z");
  openGame(*game);
  win(*game, solo);
  EXPECT_EQ(ask(*game, "frames 5"), "ok");
  EXPECT_EQ(count(log(*game), "addStatistic: gameName: solo, gameStatus: WIN"), 1u);
  game->kill();

  game = restart("2025-03-10T12:05:00Z");
  EXPECT_EQ(counters(*game), "1/1");
  EXPECT_EQ(ask(*game, "sprite NewGameButton"), "Images/MainScene/Light/newGameButton")
      << "the solo game is won: the ad game is next";
  quit(*game);
}

// Against a service of the test's own, on a port that is closed while the service is stopped.
class UnreachableServiceProgramTest : public ProgressProgramTest {
 protected:
  void startService() {
    service_ = std::make_unique<RunningService>([this](server::ServerConfig& config) {
      config.dataDir = serviceDir_.path().string();
      config.port = port_;
      config.wordsFile = std::string(TIVREL_RESOURCES) + "/Words/words.txt";
    });
    if (port_ == 0) {
      url_ = service_->baseUrl();
      port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
    }
  }
  void stopService() { service_.reset(); }
  std::vector<std::string> serverArgs() const { return {"--server", url_}; }
  /// Signs a new player up against the test's service and notes the player's id.
  std::unique_ptr<Program> signedUp() {
    auto game = signedUpAt("2025-03-10T12:00:00Z", "שחקן1", serverArgs());
    userId_ = SavedLogin::FromJson(ask(*game, "pref SavedLogin")).userId;
    return game;
  }
  /// Signs a new player up, types three letters of the solo game's first row, stops the
  /// service and pauses the game, so that its save fails.
  std::unique_ptr<Program> typedWhileTheServiceIsDown() {
    startService();
    auto game = signedUp();
    openGame(*game);
    typeWord(*game, "אבג", 0);
    stopService();
    EXPECT_EQ(ask(*game, "pause true"), "ok");
    return game;
  }
  /// Signs a new player up, types today's word, stops the service and sends the row: the win
  /// popup shows while nothing reaches the service. Guesses are checked by a service of their
  /// own (`checker_`), which stays up; `args` are the game's arguments, for a restart.
  std::unique_ptr<Program> wonWhileTheServiceIsDown(std::vector<std::string>& args) {
    const auto [solo, other] = soloAndAnother();
    checker_ = std::make_unique<RunningService>([](server::ServerConfig& config) {
      config.wordsFile = std::string(TIVREL_RESOURCES) + "/Words/words.txt";
    });
    startService();
    args = serverArgs();
    args.insert(args.end(), {"--nikud-url", checker_->baseUrl()});
    auto game = signedUpAt("2025-03-10T12:00:00Z", "שחקן1", args);
    userId_ = SavedLogin::FromJson(ask(*game, "pref SavedLogin")).userId;
    openGame(*game);
    typeWord(*game, solo, 0);  // today's word has been read
    stopService();
    EXPECT_EQ(ask(*game, "click EnterKey"), "ok");
    EXPECT_EQ(ask(*game, "until WinPopup 20"), "ok");
    return game;
  }
  /// The player's games as the service stores them.
  std::optional<Games> storedGames() {
    auto storage = server::openSqliteStorage((serviceDir_.path() / "tivrel.sqlite3").string());
    const auto document = storage->get("users", userId_);
    if (!document || !document->contains("games") || !(*document)["games"].is_string())
      return std::nullopt;
    return FirebaseHandler::ConvertJsonToGames((*document)["games"].get<std::string>());
  }
  /// Runs game time until the stored solo game holds `letters` letters (at most 130 s).
  void waitForStoredLetters(Program& game, size_t letters) {
    for (int i = 0; i < 130; ++i) {
      const auto games = storedGames();
      if (games && games->solo.Tries.size() == letters) return;
      ask(game, "wait 1");
    }
    ADD_FAILURE() << "the stored solo game never held " << letters << " letters";
  }

  /// The player's user document as the service stores it.
  std::optional<nlohmann::json> storedUser() {
    auto storage = server::openSqliteStorage((serviceDir_.path() / "tivrel.sqlite3").string());
    return storage->get("users", userId_);
  }

  /// The day's count of solo wins within six tries as the service stores it (-1: no document).
  int storedSoloWins(const std::string& day) {
    auto storage = server::openSqliteStorage((serviceDir_.path() / "tivrel.sqlite3").string());
    const auto document = storage->get("statistics", day);
    return document ? (*document)["solo"]["wins"]["regular"].get<int>() : -1;
  }

  TempDir serviceDir_;
  std::unique_ptr<RunningService> service_;
  std::unique_ptr<RunningService> checker_;
  int port_ = 0;
  std::string url_;
  std::string userId_;
};

TEST_F(UnreachableServiceProgramTest, ASaveThatFailedIsTriedAgainUntilTheServiceIsBack) {
  auto game = typedWhileTheServiceIsDown();
  // Tried at 0 s, 1 s and 3 s of game time, with pauses that double; each failure comes back
  // in real time, so the game runs until the third try has been given up.
  std::vector<std::string> lines;
  for (int step = 0; step < 80 && count(lines, "; trying again in 2 s") == 0; ++step) {
    EXPECT_EQ(ask(*game, "wait 0.25"), "ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (std::string& line : log(*game)) lines.push_back(std::move(line));
  }
  EXPECT_EQ(count(lines, "; trying again in 1 s"), 1u);
  EXPECT_EQ(count(lines, "; trying again in 2 s"), 1u);
  startService();
  waitForStoredLetters(*game, 3);
  quit(*game);
}

TEST_F(UnreachableServiceProgramTest, ASaveThatNeverLandedIsSentAtTheNextStart) {
  auto game = typedWhileTheServiceIsDown();
  EXPECT_EQ(ask(*game, "wait 1"), "ok");
  game->kill();
  startService();

  game = restart("2025-03-10T12:05:00Z", serverArgs());
  waitForStoredLetters(*game, 3);
  openGame(*game);
  EXPECT_EQ(ask(*game, "text Cell_0_2"), "ג");
  quit(*game);
}

TEST_F(UnreachableServiceProgramTest, AWinWhoseStatisticNeverLandedCountsOnceAfterARestart) {
  std::vector<std::string> args;
  auto game = wonWhileTheServiceIsDown(args);
  EXPECT_EQ(ask(*game, "wait 2"), "ok");
  EXPECT_EQ(count(log(*game), "addStatistic: gameName: solo, gameStatus: WIN"), 1u);
  game->kill();
  startService();
  EXPECT_EQ(storedSoloWins("10-3-2025"), -1) << "nothing reached the service";

  game = restart("2025-03-10T12:05:00Z", args);
  for (int i = 0; i < 60 && storedSoloWins("10-3-2025") < 1; ++i) ask(*game, "wait 1");
  EXPECT_EQ(counters(*game), "1/1");
  // Any further try of the step would have come by now.
  EXPECT_EQ(ask(*game, "wait 5"), "ok");
  EXPECT_EQ(storedSoloWins("10-3-2025"), 1);
  quit(*game);
}

TEST_F(UnreachableServiceProgramTest, AWinWhoseSaveFailedIsCountedOnceWhenTheRetryLands) {
  std::vector<std::string> args;
  auto game = wonWhileTheServiceIsDown(args);
  std::vector<std::string> lines;
  for (int step = 0; step < 80 && count(lines, "; trying again in 2 s") == 0; ++step) {
    EXPECT_EQ(ask(*game, "wait 0.25"), "ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (std::string& line : log(*game)) lines.push_back(std::move(line));
  }
  EXPECT_GE(count(lines, "Error updating games: "), 2u) << "the save failed and was tried again";
  startService();
  std::optional<nlohmann::json> user;
  for (int i = 0; i < 130; ++i) {
    user = storedUser();
    if (user && user->contains("playedCount")) break;
    ask(*game, "wait 1");
  }
  ASSERT_TRUE(user && user->contains("playedCount")) << "the save never landed";
  EXPECT_EQ(ask(*game, "wait 5"), "ok");
  user = storedUser();
  EXPECT_EQ((*user)["winCount"], 1);
  EXPECT_EQ((*user)["playedCount"], 1);
  EXPECT_EQ((*user)["bestComboCount"], 1);
  EXPECT_EQ((*user)["winsByRow"], nlohmann::json::array({1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ask(*game, "text PlayedCount"), "1") << "the win popup's card";
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
