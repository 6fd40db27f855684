// What the word check says, where it can be read: the not-in-list and could-not-check answers
// also show above the board, at half the board letters' size, for two seconds of game time;
// the enter key keeps its label, on at most two lines inside the key.
#include <algorithm>

#include "platform/capture.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

struct Answer {
  const char* name;
  /// The peer behaviour the guess is checked at; "closed": nobody answers.
  const char* where;
  const char* text;
};

class BoardMessageTest : public GameSceneTest, public ::testing::WithParamInterface<Answer> {
 protected:
  Object& shownObject(const char* name) const {
    Object* root = engine_->findWithTag("BoardMessage");
    if (!root) throw std::runtime_error("no message holder");
    if (std::string(name) == "BoardMessage") return *root;
    Object* found = root->child(0);
    if (std::string(name) == "MessageText") found = found->child(0);
    return *found;
  }
  static float top(const Object& o) { return o.rect().worldCorners()[1].y; }
  static float bottom(const Object& o) { return o.rect().worldCorners()[0].y; }
};

TEST_P(BoardMessageTest, ShowsAboveTheBoardForTwoSeconds) {
  const Answer& a = GetParam();
  GameHandler::setNikudBaseAddress(
      *engine_, std::string(a.where) == "closed" ? closedAddress() : peer_->base(a.where));
  openScene(a.name[0] == 'd' ? "dark" : "light");
  Object& box = shownObject("MessageBox");
  EXPECT_FALSE(box.activeInHierarchy()) << "no message before a check";
  type("אאאאא");
  enterAndAwaitAnswer();  // not the row's shake too: the message's two seconds start now
  frame();
  ASSERT_TRUE(box.activeInHierarchy());
  EXPECT_EQ(enterLabel(), a.text) << "the enter key keeps its label";
  Label* text = shownObject("MessageText").getComponent<Label>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), a.text);
  const Label* letter = cell(0, 0).object().getComponentInChildren<Label>(true);
  ASSERT_NE(letter, nullptr);
  EXPECT_FLOAT_EQ(text->fontSize(), letter->fontSize() / 2);
  const Object& board = cell(0, 0).object();
  const Object* topButtons = engine_->findWithTag("TopButtons");
  ASSERT_NE(topButtons, nullptr);
  const float middle = (top(box) + bottom(box)) / 2;
  EXPECT_GT(middle, top(board)) << "above the board's first row";
  EXPECT_LT(middle, bottom(*topButtons)) << "below the top buttons";

  runFor(1.9);
  EXPECT_TRUE(box.activeInHierarchy()) << "still shown before two seconds";
  runFor(0.2);
  EXPECT_FALSE(box.activeInHierarchy()) << "gone after two seconds";
  EXPECT_EQ(enterLabel(), a.text) << "the enter key still says it";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BoardMessageTest,
    ::testing::Values(Answer{"light_not_in_list", "/unknown", GameHandler::kNoSuchWordText},
                      Answer{"dark_not_in_list", "/unknown", GameHandler::kNoSuchWordText},
                      Answer{"light_not_checked", "closed", GameHandler::kCheckFailedText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardMessageTest, ASecondMessageStartsItsTwoSecondsAgain) {
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/unknown"));
  openScene();
  type("אאאאא");
  enterAndWait();
  runFor(1.5);
  pressEnter();
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  runFor(1.5);
  EXPECT_TRUE(shownObject("MessageBox").activeInHierarchy()) << "the second message's own time";
  runFor(0.7);
  EXPECT_FALSE(shownObject("MessageBox").activeInHierarchy());
}

struct ScreenSize {
  int width, height;
};

/// The enter key's not-in-list label as drawn: its pixels are those that change when the
/// label is switched off.
class EnterLabelFitTest : public GameSceneTest, public ::testing::WithParamInterface<ScreenSize> {
 public:
  EnterLabelFitTest() { screen_.width = GetParam().width, screen_.height = GetParam().height; }
};

TEST_P(EnterLabelFitTest, TheNotInListLabelFitsTheKeyOnAtMostTwoLines) {
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/unknown"));
  openScene();
  type("אאאאא");
  enterAndWait();
  runFor(2.1);  // the message above the board is gone, so only the label differs below
  ASSERT_EQ(enterLabel(), GameHandler::kNoSuchWordText);
  const auto key = handler().EnterKey->rect().worldCorners();
  // A window around the key, wide enough to see a label running over its edges.
  const int margin = static_cast<int>(key[2].x - key[0].x);
  const int x0 = std::max(0, static_cast<int>(key[0].x) - margin);
  const int y0 = std::max(0, static_cast<int>(key[0].y) - margin);
  const int x1 = std::min(screen_.width, static_cast<int>(key[2].x) + margin);
  const int y1 = std::min(screen_.height, static_cast<int>(key[2].y) + margin);
  const std::optional<RgbImage> with = capture::screen();
  Label* label = handler().EnterKey->getComponentInChildren<Label>(true);
  ASSERT_NE(label, nullptr);
  label->setEnabled(false);
  frame();
  const std::optional<RgbImage> without = capture::screen();
  label->setEnabled(true);
  ASSERT_TRUE(with && without);

  int minX = x1, maxX = -1, minY = y1, maxY = -1;
  std::vector<bool> inkRow(static_cast<size_t>(y1 - y0), false);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(with->height - 1 - y) * with->width + x) * 3;
      if (!std::equal(with->pixels.begin() + i, with->pixels.begin() + i + 3,
                      without->pixels.begin() + i))
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y), inkRow[static_cast<size_t>(y - y0)] = true;
    }
  ASSERT_GE(maxX, 0) << "the label drew nothing";
  EXPECT_GE(minX, static_cast<int>(key[0].x));
  EXPECT_LE(maxX, static_cast<int>(key[2].x));
  EXPECT_GE(minY, static_cast<int>(key[0].y));
  EXPECT_LE(maxY, static_cast<int>(key[2].y));
  int lines = 0;
  for (size_t y = 0; y < inkRow.size(); ++y) lines += inkRow[y] && (y == 0 || !inkRow[y - 1]);
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, EnterLabelFitTest,
                         ::testing::Values(ScreenSize{1080, 2340}, ScreenSize{540, 1170}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tivrel::testing
