// The colour-blind palette through the real program: the settings switch stores it, a judged
// row and its keys take orange for in place, it survives a restart with the stored game, and
// switching back brings the standard green.
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto.h"
#include "tests/shell/player_program_fixture.h"

namespace tivrel::testing {
namespace {

class PaletteProgramTest : public PlayerProgramTest {
 protected:
  /// The tints of the first row's cells and of the keys of `word`'s letters, as one text.
  static std::string rowAndKeys(Program& game, const std::string& word) {
    std::string shown;
    for (int i = 0; i < 5; ++i) shown += ask(game, "color Cell_0_" + std::to_string(i)) + " ";
    for (const std::string& letter : crypto::utf8Characters(word))
      shown += ask(game, "color Key_" + letter) + " ";
    return shown;
  }
};

constexpr const char* kOrange = "#E69F00FF";
constexpr const char* kGreen = "#30B800FF";

std::string repeated(const std::string& colour) {
  std::string all;
  for (int i = 0; i < 10; ++i) all += colour + " ";
  return all;
}

TEST_F(PaletteProgramTest, TheSwitchRecoloursTheBoardAndKeysAndIsKeptAcrossARestart) {
  const std::string word = todaysWords().solo;
  {
    auto game = signedUpAt("2025-06-15T09:00:00Z");
    EXPECT_EQ(ask(*game, "click SettingsButton"), "ok");
    EXPECT_EQ(ask(*game, "until PaletteSwitch"), "ok");
    EXPECT_EQ(ask(*game, "sprite PaletteSwitch"), "Images/SettingsScene/Light/switchOff");
    EXPECT_EQ(ask(*game, "pref ColorPalette"), "none");
    EXPECT_EQ(ask(*game, "click PaletteSwitch"), "ok");
    EXPECT_EQ(ask(*game, "frames 1"), "ok");
    EXPECT_EQ(ask(*game, "pref ColorPalette"), "colorBlind");
    EXPECT_EQ(ask(*game, "sprite PaletteSwitch"), "Images/SettingsScene/Light/switchOn");
    EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
    EXPECT_EQ(ask(*game, "until NewGameButton"), "ok");
    EXPECT_EQ(ask(*game, "color Tile_0"), kOrange) << "the title's in-place tile";
    EXPECT_EQ(ask(*game, "click NewGameButton"), "ok");
    win(*game, word);
    EXPECT_EQ(rowAndKeys(*game, word), repeated(kOrange));
    quit(*game);
  }
  auto game = startedAt("2025-06-15T09:30:00Z");
  EXPECT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  EXPECT_EQ(ask(*game, "pref ColorPalette"), "colorBlind");
  EXPECT_EQ(ask(*game, "click SettingsButton"), "ok");
  EXPECT_EQ(ask(*game, "until PaletteSwitch"), "ok");
  EXPECT_EQ(ask(*game, "sprite PaletteSwitch"), "Images/SettingsScene/Light/switchOn");
  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until PreviousGameButton"), "ok");
  EXPECT_EQ(ask(*game, "click PreviousGameButton"), "ok");
  EXPECT_EQ(ask(*game, "until WinPopup 20"), "ok");
  EXPECT_EQ(rowAndKeys(*game, word), repeated(kOrange)) << "the restored board and keys";

  closePopup(*game);
  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until SettingsButton"), "ok");
  EXPECT_EQ(ask(*game, "click SettingsButton"), "ok");
  EXPECT_EQ(ask(*game, "until PaletteSwitch"), "ok");
  EXPECT_EQ(ask(*game, "click PaletteSwitch"), "ok");
  EXPECT_EQ(ask(*game, "frames 1"), "ok");
  EXPECT_EQ(ask(*game, "pref ColorPalette"), "standard");
  EXPECT_EQ(ask(*game, "click HomeButton"), "ok");
  EXPECT_EQ(ask(*game, "until PreviousGameButton"), "ok");
  EXPECT_EQ(ask(*game, "click PreviousGameButton"), "ok");
  EXPECT_EQ(ask(*game, "until WinPopup 20"), "ok");
  EXPECT_EQ(rowAndKeys(*game, word), repeated(kGreen));
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
