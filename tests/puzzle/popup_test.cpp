// The game scene's popups in both themes: each shows its card over the dimmed board with its
// own buttons, and its close button hides it again. A frame of each is written as a PNG to the
// folder named by TIVREL_SCREENSHOT_DIR (for people to look at), else to a temporary folder.
#include <cmath>
#include <cstdlib>

#include "platform/capture.h"
#include "platform/preferences.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

struct PopupCase {
  const char* type;
  const char* object;
  std::vector<const char*> buttons;
  /// Shown by restoring a game of this status (and its word checked) instead of directly.
  std::optional<GameStatus> restored;
};

const PopupCase kPopups[] = {
    {"Win", "WinPopup", {"WinShareButton"}},
    {"Lose", "LosePopup", {"TwoMoreTriesButton", "RevealButton"}},
    {"LoseReveal", "LoseRevealPopup", {}, GameStatus::LOSE_REVEALED},
    {"Share", "SharePopup", {"ShareTriesButton", "ShareWinButton", "ShareWinNoAnswersButton"}},
    {"Info", "InfoPopup", {}},
};

/// The colour of a screen pixel (y from the bottom) as 0..255 values.
std::array<int, 3> pixelAt(const RgbImage& image, int x, int y) {
  const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 3;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

int brightness(const std::array<int, 3>& p) { return (p[0] + p[1] + p[2]) / 3; }

class PopupTest : public GameSceneTest,
                  public ::testing::WithParamInterface<std::tuple<const char*, PopupCase>> {
 protected:
  std::string folder() {
    const char* chosen = std::getenv("TIVREL_SCREENSHOT_DIR");
    return chosen && *chosen ? chosen : data_.path().string();
  }
  /// The first object of this name under `root`, shown or not.
  static Object* below(Object& root, const std::string& name) {
    for (Object* child : root.children()) {
      if (child->name() == name) return child;
      if (Object* found = below(*child, name)) return found;
    }
    return nullptr;
  }
};

TEST_P(PopupTest, ShowsItsCardOverTheDimmedBoardAndClosesWithItsButton) {
  const auto& [theme, popup] = GetParam();
  std::optional<GameState> restored;
  if (popup.restored) {
    restored.emplace();
    restored->gameName = "solo";
    restored->GameStatus = *popup.restored;
    preferences::setString("showGame", "solo");
  }
  openScene(theme, restored);
  Object* shown = engine_->findByName(std::string(theme) == "dark" ? "Dark" : "Light");
  ASSERT_NE(shown, nullptr);
  Object* object = below(*shown, popup.object);
  ASSERT_NE(object, nullptr);
  const std::array<int, 3> boardBefore = pixelAt(*capture::screen(), 40, 40);

  if (popup.restored) {
    runFor(1.1);
  } else {
    handler().startRoutine(handler().handlePopup(popup.type, 0, true, {}, false));
    frame();
  }
  frame();
  ASSERT_TRUE(object->activeInHierarchy());
  settle();
  const std::optional<RgbImage> shot = capture::screen();
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(capture::writePng(*shot, folder() + "/" + popup.object + "-" + theme + ".png"));
  EXPECT_LT(brightness(pixelAt(*shot, 40, 40)), brightness(boardBefore) * 3 / 4 + 1)
      << "the screen behind the card is dimmed";

  Object* card = below(*object, "Card");
  ASSERT_NE(card, nullptr);
  const auto corners = card->rect().worldCorners();
  const int middle = static_cast<int>((corners[0].x + corners[2].x) / 2);
  const int nearTop = static_cast<int>(corners[2].y) - 24;
  const bool dark = std::string(theme) == "dark";
  EXPECT_EQ(brightness(pixelAt(*shot, middle, nearTop)) > 128, !dark) << "the theme's card";

  for (const char* name : popup.buttons) {
    Object* button = below(*object, name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_NE(button->getComponent<Button>(), nullptr) << name;
    const auto b = button->rect().worldCorners();
    EXPECT_GE(b[0].x, corners[0].x) << name << " inside the card";
    EXPECT_LE(b[2].x, corners[2].x) << name << " inside the card";
    EXPECT_GE(b[0].y, corners[0].y) << name << " inside the card";
    EXPECT_LE(b[2].y, corners[2].y) << name << " inside the card";
  }

  if (popup.restored) {
    Object* word = below(*object, "RevealedWord");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getComponent<Label>()->text(), kSolo);
  }

  Object* close = below(*object, "CloseButton");
  ASSERT_NE(close, nullptr);
  close->getComponent<Button>()->click();
  settle();
  EXPECT_FALSE(object->activeInHierarchy()) << "the close button hides the popup";
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupTest,
                         ::testing::Combine(::testing::Values("light", "dark"),
                                            ::testing::ValuesIn(kPopups)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).object;
                         });

}  // namespace
}  // namespace tivrel::testing
