// The statistics card in the profile popup of the shipped main scene: the user's numbers, the
// bar of today's latest won game marked, and the time left until the next word, which an
// open popup redraws at each minute and not between.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "Scripts/Functions.h"
#include "Scripts/StatsCard.h"
#include "platform/engine/frame_loop.h"
#include "tests/mainscreen/main_screen_fixture.h"
#include "tests/model/TestTime.h"

namespace tivrel::testing {
namespace {

class ProfileStatsCardTest : public MainScreenTest,
                             public ::testing::WithParamInterface<const char*> {
 protected:
  Color barColour(std::size_t row) const {
    return themed("WinRow_" + std::to_string(row)).getComponent<Image>()->color();
  }
};

TEST_P(ProfileStatsCardTest, ShowsTheUsersNumbersAndMarksTodaysLatestWin) {
  user_->winCount = 10;
  user_->comboCount = 2;
  user_->record = {14, 5, {0, 3, 4, 1, 0, 0, 1, 0}};
  // The solo game won on its fourth row, the ad game still open: the solo game's bar.
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.solo.CurrentRow = 3;
  user_->games.ad.GameStatus = GameStatus::NORMAL_PLAYABLE;
  setUtcNow(testtime::utc(2026, 1, 5, 19, 15, 30));
  openScene(GetParam());
  click("InfoCloseButton");
  click("ProfileButton");

  EXPECT_EQ(labelOf("PlayedCount"), "14");
  EXPECT_EQ(labelOf("WinsCount"), "10");
  EXPECT_EQ(labelOf("WinPercent"), "71%");
  EXPECT_EQ(labelOf("ComboCount"), "2");
  EXPECT_EQ(labelOf("BestComboCount"), "5");
  const char* counts[] = {"0", "3", "4", "1", "0", "0", "1", "0"};
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row) {
    EXPECT_EQ(labelOf("WinRow_" + std::to_string(row) + "Count"), counts[row]) << "row " << row;
    EXPECT_EQ(labelOf("WinRow_" + std::to_string(row) + "Label"), StatsCard::kRowLabels[row]);
    EXPECT_EQ(
        barColour(row),
        row == 3 ? Functions::HexToColor("#30B800")
                 : Functions::HexToColor(std::string(GetParam()) == "dark" ? "#4A4A4C" : "#D3D6DA"))
        << "bar " << row;
  }
  EXPECT_NE(labelOf("WinsWithoutRow").find("1 "), std::string::npos)
      << "ten wins, nine of them by row: " << labelOf("WinsWithoutRow");
  EXPECT_EQ(labelOf("NextWordTime"), "02:45");
  setUtcNow(testtime::utc(2026, 1, 5, 19, 30, 30));
  frame();
  EXPECT_EQ(labelOf("NextWordTime"), "02:30") << "the countdown runs while the card is shown";
}

TEST_P(ProfileStatsCardTest, TheLatestGameRevealedMarksNoBar) {
  user_->winCount = 1;
  user_->record = {2, 1, {1, 0, 0, 0, 0, 0, 0, 0}};
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::LOSE_REVEALED;
  openScene(GetParam());
  click("InfoCloseButton");
  click("ProfileButton");
  EXPECT_EQ(labelOf("WinPercent"), "50%");
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row)
    EXPECT_NE(barColour(row), Functions::HexToColor("#30B800")) << "bar " << row;
}

INSTANTIATE_TEST_SUITE_P(Themes, ProfileStatsCardTest, ::testing::Values("light", "dark"));

// The desktop loop over the scene with time passing only in its waits: after each frame it
// notes UTC now, what a countdown shows and the scene's change count, then waits as long as
// the loop asks, until `span` has passed or nothing at all is due.
struct NotingWaiter : FrameWaiter {
  struct Frame {
    UtcTime utc;
    std::string shown;
    std::uint64_t changes;
  };
  NotingWaiter(MainScreenTest& t, std::chrono::seconds span, std::function<std::string()> read)
      : test(t), end(t.clock_->utcNow() + span), read(std::move(read)) {}
  double now() override { return t; }
  void waitUntil(std::optional<double> until) override {
    Engine& engine = *test.engine_;
    frames.push_back({test.clock_->utcNow(), read(), engine.sceneChangeCount()});
    if (!until || frames.back().utc >= end)
      engine.requestQuit();
    else
      t = *until;
  }
  MainScreenTest& test;
  UtcTime end;
  std::function<std::string()> read;
  double t = 0;
  std::vector<Frame> frames;
};

// Seconds from `at` to the nearest whole minute of UTC.
double fromMinute(UtcTime at) {
  const double seconds =
      std::chrono::duration<double>(at - std::chrono::floor<std::chrono::minutes>(at)).count();
  return std::min(seconds, 60 - seconds);
}

class MinuteCountdownTest : public MainScreenTest {
 protected:
  // Runs the loop for 160 s from `opened` and checks that the countdown `read` shows the time
  // left (`format` of the digits) at every frame, changes at each minute, and that no frame
  // runs between the minutes nor changes the scene once the minute's text is drawn.
  void expectFramesOnlyAtMinutes(UtcTime opened, const std::function<std::string()>& read,
                                 std::string (*format)(const std::string& digits),
                                 const std::vector<std::string>& expected) {
    NotingWaiter waiter(*this, std::chrono::seconds{160}, read);
    runFrameLoop(*engine_, waiter);

    ASSERT_FALSE(waiter.frames.empty());
    EXPECT_GE(waiter.frames.back().utc, waiter.end) << "the loop stopped asking for frames";
    std::vector<std::string> shown;
    std::vector<double> between;  // seconds after opening of frames between minutes
    for (std::size_t i = 0; i < waiter.frames.size(); ++i) {
      const NotingWaiter::Frame& f = waiter.frames[i];
      const double sinceOpened = std::chrono::duration<double>(f.utc - opened).count();
      // The frames that open the screen, then one at each minute (and one that sees the scene
      // settle): never one between.
      if (sinceOpened >= 1 && fromMinute(f.utc) >= 0.5) between.push_back(sinceOpened);
      EXPECT_EQ(f.shown, format(MainHandler::countdownText(MainHandler::GetIsraelTime(f.utc))))
          << "frame " << i << " shows the time left at " << sinceOpened << " s";
      if (shown.empty() || shown.back() != f.shown) shown.push_back(f.shown);
    }
    EXPECT_TRUE(between.empty()) << between.size() << " of " << waiter.frames.size()
                                 << " frames between the minutes, the first "
                                 << (between.empty() ? 0 : between.front()) << " s after opening";
    EXPECT_EQ(shown, expected);
    // Each minute's frame changes what is shown; any frame after it finds nothing new to draw.
    for (std::size_t i = 1; i < waiter.frames.size(); ++i) {
      const NotingWaiter::Frame& f = waiter.frames[i];
      const NotingWaiter::Frame& before = waiter.frames[i - 1];
      if (f.utc - opened > std::chrono::seconds{1} && f.shown == before.shown)
        EXPECT_EQ(f.changes, before.changes) << "frame " << i << " changed the scene";
    }
  }
};

TEST_F(MinuteCountdownTest, AnOpenProfilePopupDrawsAtEachMinuteAndNotBetween) {
  const UtcTime opened = testtime::utc(2026, 1, 5, 19, 15, 20);
  setUtcNow(opened);
  openScene();
  click("InfoCloseButton");
  click("ProfileButton");
  ASSERT_EQ(labelOf("NextWordTime"), "02:45");
  expectFramesOnlyAtMinutes(
      opened, [this] { return labelOf("NextWordTime"); },
      [](const std::string& digits) { return digits.substr(0, 2) + ":" + digits.substr(2, 2); },
      {"02:45", "02:44", "02:43", "02:42"});
}

TEST_F(MinuteCountdownTest, TheMainScreensCountdownDrawsAtEachMinuteAndNotBetween) {
  const UtcTime opened = testtime::utc(2026, 1, 5, 19, 15, 20);
  setUtcNow(opened);
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::LOSE_REVEALED;
  openScene();
  click("InfoCloseButton");
  ASSERT_EQ(countdown(), "0245");
  expectFramesOnlyAtMinutes(
      opened, [this] { return countdown(); }, [](const std::string& digits) { return digits; },
      {"0245", "0244", "0243", "0242"});
}

}  // namespace
}  // namespace tivrel::testing
