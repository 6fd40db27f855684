// Sizing the board when the game scene starts: the free height at once, then at the end of the
// first frame the square cells and the board's height from them; failures are logged and leave
// the sizes as the rules say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/GenericLayoutAdjuster.h"
#include "Scripts/LayoutAdjuster.h"
#include "platform/engine.h"
#include "platform/engine/ui/display.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/desktop/temp_dir.h"
#include "tests/layout_adjuster/board_scene.h"
#include "tests/support/headless_game.h"

namespace tivrel::testing {
namespace {

// Reads the board during the first frame's update, after every start and before the frame ends.
struct BoardProbe : Component {
  std::optional<float> heightDuringFrame;
  std::optional<Vec2> cellSizeDuringFrame;
  void update() override {
    if (heightDuringFrame) return;
    Object* board = Engine::current().findByName("Tries");
    heightDuringFrame = board->rect().height();
    if (auto* grid = board->getComponent<GridLayout>()) cellSizeDuringFrame = grid->cellSize();
  }
};

class LayoutAdjusterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepareHeadlessGame(); }

  void SetUp() override {
    screen::setSafeAreaTop(0);
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 60));
    display_ = ui::Display::open({});
    ASSERT_NE(display_, nullptr);
    engine_->setFrameStages(display_.get());
    engine_->setSceneResolver([this](const std::string& scene) -> std::optional<std::string> {
      return dir_.file(scene + ".json");
    });
    sink_ = log::addSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors_.emplace_back(text);
    });
  }

  void TearDown() override {
    log::removeSink(sink_);
    screen::setSafeAreaTop(0);
    engine_.reset();
    display_.reset();
  }

  /// Loads the scene text, watches it with a probe and runs its first frame.
  void startScene(const std::string& sceneText) {
    writeFile(dir_.path() / "GameScene.json", sceneText);
    ASSERT_TRUE(engine_->loadSceneNow("GameScene")) << engine_->lastSceneError();
    probe_ = engine_->findByName("Screen")->addComponent<BoardProbe>();
    engine_->step();
  }

  Object& board() const { return *engine_->findByName("Tries"); }
  GridLayout* grid() const { return board().getComponent<GridLayout>(); }
  int errorCount(const std::string& line) const {
    return static_cast<int>(std::count(errors_.begin(), errors_.end(), line));
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ui::Display> display_;
  BoardProbe* probe_ = nullptr;
  std::vector<std::string> errors_;

 private:
  int sink_ = 0;
};

const std::string kNotEnoughSpace =
    "Not enough space for GridLayout in Tries object. Available width or height is too small.";

struct SizingCase {
  const char* name;
  BoardGrid grid;
  std::optional<int> rows;
  float cellSide;     ///< the grid's cell side after the first frame
  float boardHeight;  ///< the board's height after the first frame
  bool notEnoughSpace;
  friend void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.name; }
};

const SizingCase kSizings[] = {
    // Width allows 96, the free height of 500 allows 83.33: the height decides.
    {"HeightBound", {600, {10, 0}, 0, {100, 100}}, std::nullopt, 83.33f, 83.33f * 6 - 40, false},
    // 400 - (40 + 10 + 80) = 270 allows 54; 500 - (50 + 10) = 440 allows 73.33.
    {"WidthBound",
     {400, {10, 10}, 5, {100, 100}},
     std::nullopt,
     54,
     10 * 5 + 10 + 54 * 6 - 40,
     false},
    // Narrower than 4 x 10 + 10 + 80: the cell keeps 80 and the height still follows it.
    {"TooNarrow", {120, {10, 10}, 5, {80, 80}}, std::nullopt, 80, 500, true},
    {"TooNarrowFourRows", {120, {10, 10}, 5, {80, 80}}, 4, 80, 10 * 3 + 10 + 80 * 4 - 40, true},
    // 5 x 100 of row spacing leaves no height for the cells.
    {"TooShort", {600, {10, 100}, 0, {70, 70}}, std::nullopt, 70, 100 * 5 + 70 * 6 - 40, true},
};

class BoardSizing : public LayoutAdjusterTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(BoardSizing, TheFreeHeightComesFirstThenTheCellsAndTheBoardAtTheEndOfTheFrame) {
  const SizingCase& c = GetParam();
  startScene(boardScene(c.grid, c.rows));
  ASSERT_TRUE(probe_->heightDuringFrame && probe_->cellSizeDuringFrame);
  EXPECT_FLOAT_EQ(*probe_->heightDuringFrame, kFreeBoardHeight) << "set when the scene starts";
  EXPECT_EQ(*probe_->cellSizeDuringFrame, c.grid.cellSize) << "cells wait for the end of the frame";

  EXPECT_NEAR(grid()->cellSize().x, c.cellSide, 0.01);
  EXPECT_FLOAT_EQ(grid()->cellSize().x, grid()->cellSize().y) << "square cells";
  EXPECT_NEAR(board().rect().height(), c.boardHeight, 0.05);
  EXPECT_EQ(errorCount(kNotEnoughSpace), c.notEnoughSpace ? 1 : 0);

  const Vec2 cell = grid()->cellSize();
  const float height = board().rect().height();
  for (int i = 0; i < 5; ++i) engine_->step();
  EXPECT_EQ(grid()->cellSize(), cell) << "computed once per scene start";
  EXPECT_FLOAT_EQ(board().rect().height(), height);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardSizing, ::testing::ValuesIn(kSizings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutAdjusterTest, ABoardWithoutGridKeepsTheFreeHeightAndLogsOnce) {
  startScene(boardScene(std::nullopt));
  for (int i = 0; i < 3; ++i) engine_->step();
  EXPECT_FLOAT_EQ(board().rect().height(), kFreeBoardHeight);
  EXPECT_EQ(errorCount("[LayoutAdjuster] The board object \"Tries\" has no GridLayout."), 1);
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(LayoutAdjusterTest, TheBackgroundIsPaddedBelowTheSafeAreaAtTheEndOfTheFrame) {
  screen::setSafeAreaTop(60);
  startScene(boardScene(BoardGrid{}));
  ASSERT_FLOAT_EQ(screen::scale(), 1) << "the display is at the reference size";
  const auto* background = engine_->findByName("Background")->getComponent<VerticalLayout>();
  // The scene's 20, the inset, half the top buttons' 100, and 40 less.
  EXPECT_EQ(background->padding().top, 20 + 60 + 50 - 40);
}

class MissingTag : public LayoutAdjusterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingTag, NothingIsResizedAndTheMissingTagIsLogged) {
  const std::string tag = GetParam();
  startScene(boardScene(BoardGrid{}, std::nullopt, {tag}));
  engine_->step();
  EXPECT_FLOAT_EQ(board().rect().height(), kSceneBoardHeight);
  EXPECT_EQ(grid()->cellSize(), BoardGrid{}.cellSize);
  EXPECT_EQ(errorCount("[LayoutAdjuster] No object tagged \"" + tag + "\" under \"Screen\"."), 1);
}

INSTANTIATE_TEST_SUITE_P(Tags, MissingTag,
                         ::testing::Values("TopButtons", "Tries", "Keyboard", "Background"));

TEST_F(LayoutAdjusterTest, BothAdjustersAreSceneComponents) {
  writeFile(dir_.path() / "Marked.json",
            R"({"objects": [{"name": "Marked", "components": [{"type": "GenericLayoutAdjuster"},
                {"type": "LayoutAdjuster", "columns": 7, "rows": 4}]}]})");
  ASSERT_TRUE(engine_->loadSceneNow("Marked")) << engine_->lastSceneError();
  Object* marked = engine_->findByName("Marked");
  EXPECT_NE(marked->getComponent<GenericLayoutAdjuster>(), nullptr);
  const auto* adjuster = marked->getComponent<LayoutAdjuster>();
  ASSERT_NE(adjuster, nullptr);
  EXPECT_EQ(adjuster->columns, 7);
  EXPECT_EQ(adjuster->rows, 4);
}

}  // namespace
}  // namespace tivrel::testing
