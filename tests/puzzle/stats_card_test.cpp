// The statistics card at the end of a game, through the real game scene and the real word
// check: the counters that a win, a loss, a win with two more tries and a loss after them
// leave, the numbers the shipped card shows, and its picture, where the bar of the row just
// won is filled with the in-place colour and the others with the theme's bar colour.
#include <cmath>
#include <cstdlib>

#include "Scripts/Functions.h"
#include "Scripts/StatsCard.h"
#include "Scripts/StatusColors.h"
#include "platform/capture.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

constexpr const char* kWrongWords[] = {"שולחן", "ספרים", "בננות", "אגמים", "אגדות", "אבטיח"};

class StatsCardGameTest : public GameSceneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    GameHandler::setNikudBaseAddress(*engine_, service_->baseUrl());
  }
  bool dark() const { return std::string(GetParam()) == "dark"; }
  /// The named popup of the shown theme.
  Object& popup(const std::string& name) const {
    GameHandler& h = handler();
    Object* shown = name == "Win"    ? (dark() ? h.WinPopup_dark : h.WinPopup).get()
                    : name == "Lose" ? (dark() ? h.LosePopup_dark : h.LosePopup).get()
                                     : (dark() ? h.LoseRevealPopup_dark : h.LoseRevealPopup).get();
    EXPECT_TRUE(shown && shown->activeInHierarchy()) << name << " popup is not shown";
    return *shown;
  }
  /// The text of the named label of the card in the named popup.
  std::string cardText(const std::string& popupName, const std::string& label) const {
    Object* holder = Functions::FindChildByName(&popup(popupName), label);
    Label* text = holder ? holder->getComponent<Label>() : nullptr;
    return text ? text->text() : "<no label " + label + ">";
  }
  /// The card's five numbers, right to left, as "played/wins/percent/combo/best".
  std::string cardNumbers(const std::string& popupName) const {
    std::string shown;
    for (const char* name :
         {"PlayedCount", "WinsCount", "WinPercent", "ComboCount", "BestComboCount"})
      shown += (shown.empty() ? "" : "/") + cardText(popupName, name);
    return shown;
  }
  void guessWrong(int count) {
    for (int i = 0; i < count; ++i) {
      type(kWrongWords[i]);
      enterAndWait();
    }
  }
  /// The colour of the named bar in the card of the named popup.
  Color barColour(const std::string& popupName, std::size_t row) const {
    Object* bar = Functions::FindChildByName(&popup(popupName), "WinRow_" + std::to_string(row));
    return bar && bar->getComponent<Image>() ? bar->getComponent<Image>()->color()
                                             : Color{0, 0, 0, 0};
  }
  Color plainBar() const { return Functions::HexToColor(dark() ? "#4A4A4C" : "#D3D6DA"); }
};

const Color kInPlace = Functions::HexToColor("#30B800");

TEST_P(StatsCardGameTest, AWinOnTheSecondRowIsCountedAndItsBarMarked) {
  // A returning player: three wins, one of them from before the rows were kept.
  user_->winCount = 3;
  user_->comboCount = 2;
  user_->record.playedCount = 5;
  user_->record.bestComboCount = 4;
  user_->record.winsByRow = {1, 1, 0, 0, 0, 0, 0, 0};
  openScene(GetParam());
  guessWrong(1);
  type(kSolo);
  enterAndWait();
  runFor(1.1);

  EXPECT_EQ(user_->record.playedCount, 6);
  EXPECT_EQ(user_->record.winsByRow, (std::array<std::int32_t, 8>{1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(cardNumbers("Win"), "6/4/67%/3/4");
  EXPECT_EQ(cardText("Win", "WinRow_1Count"), "2");
  EXPECT_EQ(cardText("Win", "WinRow_0Count"), "1");
  EXPECT_NE(cardText("Win", "WinsWithoutRow").find("1 "), std::string::npos)
      << "the win without a row is told: " << cardText("Win", "WinsWithoutRow");
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row)
    EXPECT_EQ(barColour("Win", row), row == 1 ? kInPlace : plainBar()) << "bar " << row;
}

// The current game's bar takes the in-place colour of the player's palette.
TEST_P(StatsCardGameTest, TheMarkedBarFollowsTheColourBlindPalette) {
  setPalette(Palette::ColorBlind);
  openScene(GetParam());
  type(kSolo);
  enterAndWait();
  runFor(1.1);
  EXPECT_EQ(barColour("Win", 0), Functions::HexToColor("#E69F00"));
  EXPECT_EQ(barColour("Win", 1), plainBar());
}

TEST_P(StatsCardGameTest, ALossCountsAPlayedGameAndTwoMoreTriesWonCountTheWinOnly) {
  user_->comboCount = 1;
  openScene(GetParam());
  guessWrong(6);
  runFor(1.1);
  EXPECT_EQ(cardNumbers("Lose"), "1/0/0%/1/1") << "a loss keeps the combo until revealed";
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row)
    EXPECT_EQ(barColour("Lose", row), plainBar()) << "no bar is marked after a loss";

  handler().addTwoMoreTries();
  popup("Lose").setActive(false);
  type(kWrongWords[0]);
  enterAndWait();
  type(kSolo);
  enterAndWait();
  runFor(1.1);
  EXPECT_EQ(cardNumbers("Win"), "1/1/100%/2/2") << "the game was counted once, at its loss";
  EXPECT_EQ(user_->record.winsByRow[7], 1) << "won on the second of two more tries";
  EXPECT_EQ(cardText("Win", "WinRow_7Count"), "1");
  EXPECT_EQ(barColour("Win", 7), kInPlace);
  EXPECT_EQ(cardText("Win", "WinsWithoutRow"), "");
}

TEST_P(StatsCardGameTest, ALossAfterTwoMoreTriesIsNotCountedAgain) {
  openScene(GetParam());
  guessWrong(6);
  runFor(1.1);
  handler().addTwoMoreTries();
  popup("Lose").setActive(false);
  guessWrong(2);
  runFor(1.1);
  EXPECT_EQ(game().GameStatus, GameStatus::LOSE_REVEALED);
  EXPECT_EQ(cardNumbers("LoseReveal"), "1/0/0%/0/0");
  EXPECT_EQ(user_->record, (PlayRecord{1, 0, {}}));
}

TEST_P(StatsCardGameTest, TheCardsPictureShowsTheWonRowsBarInTheInPlaceColour) {
  user_->winCount = 2;
  user_->record.playedCount = 2;
  user_->record.winsByRow = {0, 0, 2, 0, 0, 0, 0, 0};
  openScene(GetParam());
  type(kSolo);
  enterAndWait();
  runFor(1.1);
  frame();
  const std::optional<RgbImage> shot = capture::screen();
  ASSERT_TRUE(shot.has_value());
  const char* folder = std::getenv("TIVREL_SCREENSHOT_DIR");
  EXPECT_TRUE(
      capture::writePng(*shot, std::string(folder && *folder ? folder : data_.path().string()) +
                                   "/GameScene-" + GetParam() + "-stats.png"));

  // Each bar's colour at its right end (its count sits at the left end), in screen pixels.
  const auto pixel = [&shot](Object& bar) {
    const auto corners = bar.rect().worldCorners();
    const int x = static_cast<int>(corners[2].x) - 3;
    const int y = static_cast<int>((corners[0].y + corners[1].y) / 2);
    const size_t i = (static_cast<size_t>(shot->height - 1 - y) * shot->width + x) * 3;
    return Color{shot->pixels[i] / 255.0f, shot->pixels[i + 1] / 255.0f,
                 shot->pixels[i + 2] / 255.0f, 1};
  };
  const auto near = [](Color a, Color b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f &&
           std::abs(a.b - b.b) < 0.03f;
  };
  Object& card = popup("Win");
  Object* won = Functions::FindChildByName(&card, "WinRow_0");
  Object* other = Functions::FindChildByName(&card, "WinRow_2");
  ASSERT_TRUE(won && other);
  EXPECT_TRUE(near(pixel(*won), kInPlace)) << "the bar of the row just won";
  EXPECT_TRUE(near(pixel(*other), plainBar())) << "another row's bar";
  // Bars grow with their wins: row 3's two against row 1's one.
  const auto width = [](Object& bar) {
    const auto corners = bar.rect().worldCorners();
    return corners[2].x - corners[0].x;
  };
  EXPECT_GT(width(*other), width(*won) * 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Themes, StatsCardGameTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
