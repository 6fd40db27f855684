// The board share of the real game scene: the picture is the board's rectangle without the
// share popup, with or without the letters; the letters come back afterwards, also when the
// share fails; every share writes the one screenshot file and hands it over with its text.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "Scripts/Functions.h"
#include "platform/capture.h"
#include "platform/preferences.h"
#include "tests/puzzle/game_scene_fixture.h"
#include "tests/sharing/share_picture.h"

namespace tivrel::testing {
namespace {

class BoardShareTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    datafolder::set(data_.file("data"));
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    datafolder::set("");
  }

  /// Opens the scene and plays one guess, so that the first row holds coloured letters.
  void openWithColouredRow(const std::string& theme = "light") {
    openScene(theme);
    type("אשאלב");
    enterAndWait();
  }
  /// Starts a board share and runs the frame that takes its picture; returns that frame.
  RgbImage shareAndCapture(const std::string& text, bool hideValues) {
    handler().shareTries(text, hideValues);
    frame();
    return capture::screen().value_or(RgbImage{});
  }
  /// The coloured cells' letter pixels in a picture of the board: for each cell of the first
  /// row, the pixels inside its box that are not the box's colour.
  std::vector<int> letterPixels(const RgbImage& picture) {
    const ScreenRect board = rectOf(handler().tries->object());
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {
      Object& box = cell(0, i).object();
      counts.push_back(
          pixelsUnlike(picture, board, inner(rectOf(box)), box.getComponent<Image>()->color()));
    }
    return counts;
  }
  /// True when every cell of the board shows its letter label.
  bool allLettersShown() {
    for (Cell* c : handler().tries->getAllCells())
      if (!c->object().getComponentInChildren<Label>(true)->enabled()) return false;
    return true;
  }
  /// The text the share put on the desktop's clipboard.
  std::string clipboard() {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }

  RecordingViewer viewer_;
};

class BoardShareThemes : public BoardShareTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(BoardShareThemes, WithoutLettersThePictureShowsOnlyTheColouredBoxesAndTheLettersReturn) {
  openWithColouredRow(GetParam());
  const ScreenRect board = rectOf(handler().tries->object());
  // The share buttons sit in the share popup, which is open over the board when a share starts.
  handler().startRoutine(handler().handlePopup("Share", 0, true, {}, false));
  frame();
  ASSERT_TRUE(engine_->findByName("SharePopup"));

  const std::string path = ScreenshotShare::screenshotPath();
  const RgbImage withLettersFrame = shareAndCapture(ScreenshotShare::solvedText(*engine_), false);
  EXPECT_EQ(engine_->findByName("SharePopup"), nullptr) << "the popup is closed for the picture";
  const std::optional<RgbImage> withLetters = loadPng(path);
  ASSERT_TRUE(withLetters);
  runUntil([&] { return viewer_.handed().size() == 1; });

  const RgbImage withoutLettersFrame = shareAndCapture(ScreenshotShare::solvedText(*engine_), true);
  const std::optional<RgbImage> withoutLetters = loadPng(path);
  ASSERT_TRUE(withoutLetters);
  runUntil([&] { return viewer_.handed().size() == 2; });

  for (const RgbImage* picture : {&*withLetters, &*withoutLetters}) {
    EXPECT_EQ(picture->width, board.width);
    EXPECT_EQ(picture->height, board.height);
  }
  EXPECT_EQ(withLetters->pixels, cut(withLettersFrame, board).pixels);
  EXPECT_EQ(withoutLetters->pixels, cut(withoutLettersFrame, board).pixels);
  for (int count : letterPixels(*withLetters)) EXPECT_GT(count, 0) << "a letter in its box";
  for (int count : letterPixels(*withoutLetters)) EXPECT_EQ(count, 0) << "only the box colour";

  EXPECT_TRUE(allLettersShown());
  frame();
  const RgbImage after = cut(capture::screen().value_or(RgbImage{}), board);
  ASSERT_EQ(after.width, board.width);
  for (int count : letterPixels(after)) EXPECT_GT(count, 0) << "the letter is drawn again";
  EXPECT_EQ(clipboard(), ScreenshotShare::solvedText(*engine_));
}

INSTANTIATE_TEST_SUITE_P(Themes, BoardShareThemes, ::testing::Values("light", "dark"));

// The result colours of the shared picture in each palette: "אשאלב" against today's word is
// in place, absent, elsewhere, absent, elsewhere.
struct PaletteShare {
  const char* name;
  const char* preference;  // the stored palette; none for a player who never chose
  std::vector<const char*> boxes;
};

class BoardSharePalettes : public BoardShareTest,
                           public ::testing::WithParamInterface<PaletteShare> {};

TEST_P(BoardSharePalettes, ThePictureShowsTheBoxesInThePlayersPalette) {
  if (GetParam().preference) preferences::setString("ColorPalette", GetParam().preference);
  openWithColouredRow();
  const ScreenRect board = rectOf(handler().tries->object());
  shareAndCapture(ScreenshotShare::solvedText(*engine_), true);
  const std::optional<RgbImage> picture = loadPng(ScreenshotShare::screenshotPath());
  ASSERT_TRUE(picture);
  runUntil([&] { return viewer_.handed().size() == 1; });
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Color expected = Functions::HexToColor(GetParam().boxes[static_cast<size_t>(i)]);
    EXPECT_EQ(pixelsUnlike(*picture, board, inner(rectOf(cell(0, i).object())), expected, 8), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, BoardSharePalettes,
    ::testing::Values(
        PaletteShare{
            "NeverChosen", nullptr, {"#30B800", "#807E89", "#FFB800", "#807E89", "#FFB800"}},
        PaletteShare{
            "Standard", "standard", {"#30B800", "#807E89", "#FFB800", "#807E89", "#FFB800"}},
        PaletteShare{
            "ColorBlind", "colorBlind", {"#E69F00", "#807E89", "#56B4E9", "#807E89", "#56B4E9"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardShareTest, TwoSharesInARowWriteTheOneFileAndTheSecondHandsOverTheNewPicture) {
  openWithColouredRow();
  const ScreenRect board = rectOf(handler().tries->object());
  const std::string path = ScreenshotShare::screenshotPath();
  shareAndCapture(ScreenshotShare::helpText(*engine_), false);
  const std::optional<RgbImage> first = loadPng(path);
  ASSERT_TRUE(first);
  runUntil([&] { return viewer_.handed().size() == 1; });

  type("שלומי");
  enterAndWait();
  const RgbImage secondFrame = shareAndCapture(ScreenshotShare::helpText(*engine_), false);
  const std::optional<RgbImage> second = loadPng(path);
  ASSERT_TRUE(second);
  runUntil([&] { return viewer_.handed().size() == 2; });

  EXPECT_EQ(viewer_.handed(), (std::vector<std::string>{path, path}));
  EXPECT_GT(differingPixels(*first, *second), 0) << "the second guess is in the new picture";
  EXPECT_EQ(second->pixels, cut(secondFrame, board).pixels);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(data_.file("data")))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"ScreenshotSave.png"});
  EXPECT_TRUE(log_.contains(LogLevel::Info, "Shared " + path +
                                                " (com.lumetra.tivrel.fileprovider)"
                                                " with the text: " +
                                                ScreenshotShare::helpText(*engine_)));
}

// A share that fails before its picture is ready: what goes wrong, and the log line it leaves.
struct FailedShare {
  const char* name;
  std::function<void(BoardShareTest&)> breakBefore;
  std::function<void(BoardShareTest&)> breakDuring;
  LogLevel level;
  const char* logged;
};

class FailedBoardShare : public BoardShareTest,
                         public ::testing::WithParamInterface<FailedShare> {};

TEST_P(FailedBoardShare, BringsTheLettersBackAndIsLogged) {
  const FailedShare& c = GetParam();
  openWithColouredRow();
  const std::vector<Cell*> cells = handler().tries->getAllCells();
  if (c.breakBefore) c.breakBefore(*this);
  handler().shareTries(ScreenshotShare::solvedText(*engine_), true);
  if (c.breakDuring) c.breakDuring(*this);
  runFor(0.5);

  for (Cell* cell : cells)
    EXPECT_TRUE(cell->object().getComponentInChildren<Label>(true)->enabled());
  EXPECT_TRUE(log_.contains(c.level, c.logged));
  EXPECT_TRUE(viewer_.handed().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedBoardShare,
    ::testing::Values(FailedShare{"UnwritableDataFolder",
                                  [](BoardShareTest& t) {
                                    writeFile(t.data_.file("blocker"),
                                              "a file where a folder should be");
                                    datafolder::set(t.data_.file("blocker/data"));
                                  },
                                  {},
                                  LogLevel::Error,
                                  "Could not write the screenshot to "},
                      FailedShare{"BoardOffTheScreen",
                                  [](BoardShareTest& t) {
                                    Object& board = t.handler().tries->object();
                                    board.parent()->getComponent<LayoutGroup>()->setEnabled(false);
                                    board.rect().setAnchoredPosition({-5000, 0});
                                    t.frame();
                                  },
                                  {},
                                  LogLevel::Error,
                                  "it is not inside the drawn screen"},
                      FailedShare{"ControllerStoppedMidShare",
                                  {},
                                  [](BoardShareTest& t) { t.handler().object().setActive(false); },
                                  LogLevel::Warning,
                                  "The share ended before its picture was ready"}),
    [](const ::testing::TestParamInfo<FailedShare>& info) { return info.param.name; });

}  // namespace
}  // namespace tivrel::testing
