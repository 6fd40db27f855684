// The real program, headless, through a player's day: today's solo word won on the game
// screen, the day changing under it at 21:00 UTC, and the ad game behind a rewarded
// advertisement.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/crypto.h"
#include "server/words/game_day.h"
#include "server/words/word_list.h"
#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {
namespace {

class DailyGamesProgramTest : public ShellProgramTest {
 protected:
  /// Today's words as the embedded service draws them (it follows the machine's clock).
  static server::WordPair todaysWords() {
    const auto words = server::loadWordList(std::string(TIVREL_RESOURCES) + "/Words/words.txt");
    EXPECT_TRUE(words.has_value());
    return server::drawWordPair(*words, server::gameDay(std::chrono::system_clock::now()));
  }
  /// Signs a new player up anonymously at the game's UTC `now` and closes the main screen's
  /// first-run information popup.
  std::unique_ptr<Program> signedUpAt(const std::string& now) {
    auto game = start();
    EXPECT_EQ(ask(*game, "clock " + now), "ok");
    EXPECT_EQ(ask(*game, "net lan"), "ok");
    EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
    waitForButtons(*game);
    submitUsername(*game, "שחקן1");
    EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
    EXPECT_EQ(ask(*game, "frames 2"), "ok");
    EXPECT_EQ(ask(*game, "click InfoCloseButton"), "ok") << "the first run's information popup";
    return game;
  }
  /// Plays `word` on the open game screen and waits for the win popup. Letters typed before
  /// today's word has been read change nothing, so the first one is typed until it shows.
  static void win(Program& game, const std::string& word) {
    EXPECT_EQ(ask(game, "until EnterKey"), "ok");
    const auto letters = crypto::utf8Characters(word);
    for (int i = 0; i < 100 && ask(game, "text Cell_0_0").empty(); ++i) {
      ask(game, "type " + letters.front());
      ask(game, "wait 0.1");
    }
    for (size_t i = 1; i < letters.size(); ++i) EXPECT_EQ(ask(game, "type " + letters[i]), "ok");
    EXPECT_EQ(ask(game, "click EnterKey"), "ok");
    EXPECT_EQ(ask(game, "until WinPopup 20"), "ok");
  }
  /// Closes the shown popup of the game screen; it hides from the next frame.
  static void closePopup(Program& game) {
    EXPECT_EQ(ask(game, "click CloseButton"), "ok");
    EXPECT_EQ(ask(game, "frames 2"), "ok");
  }
  /// The profile popup's counters, read on the main screen.
  static std::string counters(Program& game) {
    EXPECT_EQ(ask(game, "click ProfileButton"), "ok");
    ask(game, "frames 1");
    const std::string shown = ask(game, "text WinsCount") + "/" + ask(game, "text ComboCount");
    EXPECT_EQ(ask(game, "click ProfileCloseButton"), "ok");
    ask(game, "frames 1");
    return shown;
  }
};

struct DayCase {
  const char* name;
  const char* after;  // a driver command that moves the game's clock on
  const char* counters;
};

class DayChangeTest : public DailyGamesProgramTest,
                      public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayChangeTest, ANewDayStartsUnderTheOpenGameScreen) {
  auto game = signedUpAt("2025-03-10T20:58:00Z");
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  win(*game, todaysWords().solo);
  closePopup(*game);
  EXPECT_EQ(ask(*game, GetParam().after), "ok");
  EXPECT_EQ(ask(*game, "frames 3"), "ok");
  EXPECT_EQ(count(log(*game), "[AppHandler] New day"), 1u);

  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until NewGameButton"), "ok");
  EXPECT_EQ(ask(*game, "sprite NewGameButton"), "Images/MainScene/Light/newGameButton");
  EXPECT_EQ(ask(*game, "active TimerView"), "false") << "today's games are new";
  EXPECT_EQ(counters(*game), GetParam().counters);
  quit(*game);
}

INSTANTIATE_TEST_SUITE_P(
    Days, DayChangeTest,
    ::testing::Values(DayCase{"TheNextDayKeepsTheCombo", "wait 130", "1/1"},
                      DayCase{"ASkippedDayResetsTheCombo", "clock 2025-03-11T21:00:30Z", "1/0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyGamesProgramTest, TheAdGameOpensOnlyAfterARewardedAdvertisementWatchedToTheEnd) {
  const server::WordPair words = todaysWords();
  auto game = signedUpAt("2025-03-10T12:00:00Z");
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  win(*game, words.solo);
  closePopup(*game);
  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until NewGameButton"), "ok");

  // Closed before its countdown ends: no reward, no game.
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  EXPECT_EQ(ask(*game, "until RewardedAd"), "ok");
  EXPECT_EQ(ask(*game, "click AdCloseButton"), "ok");
  EXPECT_EQ(ask(*game, "frames 30"), "ok");
  EXPECT_EQ(ask(*game, "active RewardedAd"), "false");
  EXPECT_EQ(ask(*game, "active NewGameButton"), "true");
  EXPECT_EQ(ask(*game, "active EnterKey"), "false");

  // Watched to the end: the ad game opens with its own word.
  EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
  EXPECT_EQ(ask(*game, "until RewardedAd"), "ok");
  EXPECT_EQ(ask(*game, "wait 6"), "ok");
  ask(*game, "click AdCloseButton");
  EXPECT_EQ(ask(*game, "until EnterKey"), "ok");
  win(*game, words.ad);
  closePopup(*game);
  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until TimerView"), "ok") << "both of today's games are won";
  EXPECT_EQ(counters(*game), "2/2");
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
