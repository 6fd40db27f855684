#pragma once
// The real program driven as a player plays: signing up, playing today's words (drawn the way
// the embedded service draws them), closing popups, watching a rewarded advertisement and
// reading the profile counters.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "server/words/game_day.h"
#include "server/words/word_list.h"
#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {

class PlayerProgramTest : public ShellProgramTest {
 protected:
  /// Today's words as the embedded service draws them (it follows the machine's clock).
  static server::WordPair todaysWords() {
    const auto words = server::loadWordList(std::string(TIVREL_RESOURCES) + "/Words/words.txt");
    EXPECT_TRUE(words.has_value());
    return server::drawWordPair(*words, server::gameDay(std::chrono::system_clock::now()));
  }
  /// Starts the program on this test's data folder (with more options if given), at the game's
  /// UTC `now`, with a network.
  std::unique_ptr<Program> startedAt(const std::string& now,
                                     const std::vector<std::string>& moreArgs = {}) {
    auto game = start(moreArgs);
    EXPECT_EQ(ask(*game, "clock " + now), "ok");
    EXPECT_EQ(ask(*game, "net lan"), "ok");
    return game;
  }
  /// Signs a new player up anonymously at the game's UTC `now` and closes the main screen's
  /// first-run information popup; the program started with more options if given.
  std::unique_ptr<Program> signedUpAt(const std::string& now, const std::string& username = "שחקן1",
                                      const std::vector<std::string>& moreArgs = {}) {
    auto game = startedAt(now, moreArgs);
    EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
    waitForButtons(*game);
    submitUsername(*game, username);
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
  /// Wins `word` on the open game screen, closes the win popup and goes back to the main
  /// screen, waiting there for `shownThen` (the new-game button, or the countdown).
  static void winAndGoHome(Program& game, const std::string& word, const std::string& shownThen) {
    win(game, word);
    closePopup(game);
    EXPECT_EQ(ask(game, "click HomeButton"), "ok");
    EXPECT_EQ(ask(game, "until " + shownThen), "ok");
  }
  /// Watches the rewarded advertisement on screen to the end of its countdown and closes it.
  static void watchRewardedAd(Program& game) {
    EXPECT_EQ(ask(game, "until RewardedAd"), "ok");
    EXPECT_EQ(ask(game, "wait 6"), "ok");
    ask(game, "click AdCloseButton");  // the overlay may have closed itself already
  }
  /// Closes the shown popup of the game screen; it hides from the next frame.
  static void closePopup(Program& game) {
    EXPECT_EQ(ask(game, "click CloseButton"), "ok");
    EXPECT_EQ(ask(game, "frames 2"), "ok");
  }
  /// The countdown's four digits as the main screen shows them.
  static std::string countdown(Program& game) {
    std::string digits;
    for (int i = 0; i < 4; ++i) digits += ask(game, "text TimerDigit_" + std::to_string(i));
    return digits;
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

}  // namespace tivrel::testing
