// Typing, erasing and the enter key's looks on the real game scene: letters fill the row from
// cell 0, the fifth letter locks the letters and turns the enter key green, backspace
// corrects the row, and the physical keyboard presses the same keys.
#include "Scripts/Functions.h"
#include "platform/audio.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

// Drives the keys of the game scene and compares what the cells show with what the game state
// holds. Most tests open the scene through the fixture, type into row 0 and check letters, focus,
// lock and Enter key together, because one key press changes several of them. The backspace and
// physical keyboard suites build on the same helpers and run one test body over a table of cases.
// Where a guess is sent, the test waits until the handler has no check pending before it reads the
// result.
class PlayLoopTest : public GameSceneTest {
 protected:
  /// The letters shown in row 0, cell 0 first.
  std::string rowText(int row) {
    // An empty cell adds nothing, so a row with three letters gives a three-letter string.
    std::string text;
    for (int i = 0; i < 5; ++i) text += cell(row, i).getValue();
    return text;
  }
  /// True when the cell shows the focused box of the light theme.
  bool focused(int row, int position) {
    // Focus is recognised by the sprite path alone, so this works only in scenes opened in the
    // light theme.
    return cell(row, position).getComponent<Image>()->sprite() ==
           "Images/GameScene/Light/WhiteBoxIndicator";
  }
};

TEST_F(PlayLoopTest, LettersFillTheRowFromCellZeroAndMoveTheFocus) {
  openScene();
  EXPECT_TRUE(focused(0, 0));
  type("שלו");
  EXPECT_EQ(rowText(0), "שלו");
  EXPECT_EQ(game().Tries, (std::vector<std::string>{"ש", "ל", "ו"}));
  // CurrentCell is the index of the next cell to fill: after three letters in cells 0 to 2 it is
  // 3, and the focus sits there.
  EXPECT_EQ(game().CurrentCell, 3);
  EXPECT_TRUE(focused(0, 3));
  EXPECT_FALSE(focused(0, 2));
  EXPECT_EQ(game().GameStatus, GameStatus::NORMAL_PLAYABLE);
}

TEST_F(PlayLoopTest, CellZeroSitsAtTheRightEndOfItsRow) {
  openScene();
  // Hebrew reads from right to left, so each cell's left edge must lie further right than that of
  // the next cell. The inner loop stops at 3 because it compares with i + 1.
  for (int row = 0; row < 6; ++row)
    for (int i = 0; i < 4; ++i)
      EXPECT_GT(cell(row, i).object().rect().worldCorners()[0].x,
                cell(row, i + 1).object().rect().worldCorners()[0].x)
          << row << "," << i;
}

TEST_F(PlayLoopTest, TheFifthLetterLocksLettersAndTurnsEnterGreenAndASixthIsIgnored) {
  openScene();
  type("שולחן");
  EXPECT_TRUE(game().KeyboardDisabled);
  EXPECT_EQ(enterFace(), Functions::HexToColor("#30B800"));
  EXPECT_EQ(enterLabel(), "RETNE");
  // The extra letter must be dropped, not carried over to the first cell of the next row.
  press("ק");
  EXPECT_EQ(rowText(0), "שולחן");
  EXPECT_EQ(game().Tries.size(), 5u);
  EXPECT_EQ(game().CurrentCell, 5);
  EXPECT_EQ(cell(1, 0).getValue(), "");
}

// One erasure in row 0. There cellAfter is both the next cell to fill and the number of letters
// left, so one value checks the position, the focus and the size of Tries.
struct BackspaceCase {
  const char* name;
  const char* typed;
  const char* left;
  int cellAfter;
};

class BackspaceTest : public PlayLoopTest, public ::testing::WithParamInterface<BackspaceCase> {};

TEST_P(BackspaceTest, ErasesTheLastLetterAndResetsTheEnterKey) {
  const BackspaceCase& c = GetParam();
  openScene();
  type(c.typed);
  pressBackspace();
  EXPECT_EQ(rowText(0), c.left);
  EXPECT_EQ(game().CurrentCell, c.cellAfter);
  // The size is unsigned and cellAfter is an int, so the cast keeps the comparison between signed
  // values.
  EXPECT_EQ(static_cast<int>(game().Tries.size()), c.cellAfter);
  EXPECT_TRUE(focused(0, c.cellAfter));
  EXPECT_FALSE(game().KeyboardDisabled);
  EXPECT_EQ(enterFace(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(enterLabel(), "RETNE");
  // For the full row this proves that the lock is really gone: the position fell from 5 to 4, and
  // the new letter lands in cell 4.
  press("ק");
  EXPECT_EQ(cell(0, c.cellAfter).getValue(), "ק") << "letters type again after the erasure";
}

// Empty checks that the position stops at 0 instead of going below it, and Full checks the step
// back out of the locked state.
INSTANTIATE_TEST_SUITE_P(Rows, BackspaceTest,
                         ::testing::Values(BackspaceCase{"Empty", "", "", 0},
                                           BackspaceCase{"Partial", "שלו", "של", 2},
                                           BackspaceCase{"Full", "שולחן", "שולח", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayLoopTest, EnterWithFewerThanFiveLettersDoesNothing) {
  openScene();
  type("שול");
  pressEnter();
  // The frame gives a wrongly started check the chance to show itself before the test looks for
  // one.
  frame();
  EXPECT_FALSE(GameHandlerTestAccess::checkPending(handler()));
  EXPECT_FALSE(loaderShown());
  EXPECT_EQ(game().CurrentRow, 0);
  EXPECT_TRUE(game().Indicators.empty());
}

TEST_F(PlayLoopTest, EnterShowsTheSpinnerUntilTheAnswerAndTheRowIsEvaluatedOnce) {
  openScene();
  type("שולחן");
  pressEnter();
  EXPECT_TRUE(loaderShown());
  EXPECT_FALSE(enterLabelShown());
  // The second Enter must not queue another check; a repeated evaluation would leave 10 indicators
  // instead of the 5 expected below.
  pressEnter();
  pressBackspace();
  press("ק");
  EXPECT_EQ(game().Tries.size(), 5u) << "keys leave the row alone while the check runs";
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  EXPECT_FALSE(loaderShown());
  EXPECT_TRUE(enterLabelShown());
  EXPECT_EQ(game().Indicators.size(), 5u);
  EXPECT_EQ(game().CurrentRow, 1);
}

struct PhysicalKeyCase {
  const char* name;
  const char* typed;
  const char* letter;
};

class PhysicalKeyboardTest : public PlayLoopTest,
                             public ::testing::WithParamInterface<PhysicalKeyCase> {};

TEST_P(PhysicalKeyboardTest, ATypedCharacterPressesItsKey) {
  openScene();
  // Goes in as typed text instead of a click on an on-screen key, so the mapping from character to
  // key is tested too.
  ui::deliverText(GetParam().typed);
  EXPECT_EQ(cell(0, 0).getValue(), GetParam().letter);
}

// Hebrew characters stand for themselves. Latin letters and punctuation give the Hebrew letter at
// the same place on the standard Hebrew keyboard, and a capital acts like its small letter.
INSTANTIATE_TEST_SUITE_P(
    Layout, PhysicalKeyboardTest,
    ::testing::Values(PhysicalKeyCase{"HebrewLetter", "ש", "ש"},
                      PhysicalKeyCase{"HebrewFinal", "ץ", "ץ"}, PhysicalKeyCase{"LatinE", "e", "ק"},
                      PhysicalKeyCase{"LatinT", "t", "א"}, PhysicalKeyCase{"CapitalA", "A", "ש"},
                      PhysicalKeyCase{"Comma", ",", "ת"}, PhysicalKeyCase{"Period", ".", "ץ"},
                      PhysicalKeyCase{"Semicolon", ";", "ף"}, PhysicalKeyCase{"LatinL", "l", "ך"},
                      PhysicalKeyCase{"LatinO", "o", "ם"}, PhysicalKeyCase{"LatinI", "i", "ן"},
                      PhysicalKeyCase{"LatinP", "p", "פ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayLoopTest, ATypedCharacterOffTheKeyboardTypesNothing) {
  openScene();
  // The entry "ab" arrives as one delivery of two characters and must be ignored whole, although
  // "a" alone types a letter.
  for (const char* typed : {"q", "1", "ab", "\xD7\xB0"}) ui::deliverText(typed);
  EXPECT_TRUE(game().Tries.empty());
}

TEST_F(PlayLoopTest, ReturnAndBackSpaceKeysWorkThroughTheOnScreenKeys) {
  openScene();
  // By position on the Hebrew layout these five keys spell the word compared below, one letter for
  // each delivery.
  for (const char* typed : {"a", "k", "u", "j", "i"}) ui::deliverText(typed);
  EXPECT_EQ(rowText(0), "שלוחן");
  ui::deliverKey(input::Key::Backspace);
  EXPECT_EQ(rowText(0), "שלוח");
  ui::deliverText("i");
  ui::deliverKey(input::Key::Return);
  // Checked at once, to show that Return itself started the check.
  EXPECT_TRUE(GameHandlerTestAccess::checkPending(handler()));
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  EXPECT_EQ(game().CurrentRow, 1);
}

TEST_F(PlayLoopTest, KeysClickAndAnEvaluatedGuessRings) {
  openScene();
  // Collects the volume of each time the clip was played, in order, so one comparison covers both
  // how often it sounded and how loudly.
  const auto played = [](const std::string& clip) {
    std::vector<float> volumes;
    for (const audio::Played& p : audio::history())
      if (p.clip == clip) volumes.push_back(p.volume);
    return volumes;
  };
  // Cleared after the scene has opened, so that only sounds from the keys below are counted.
  audio::clearHistory();
  type("שו");
  pressBackspace();
  // Two letters and one erasure make three clicks, so backspace sounds the same as a letter.
  EXPECT_EQ(played("Sounds/pop"), (std::vector<float>{0.15f, 0.15f, 0.15f}));
  // The erasure left one letter, and these four complete the five-letter row. The ring must wait
  // for the evaluation, not for the full row.
  type("ולחן");
  EXPECT_TRUE(played("Sounds/ting").empty());
  enterAndWait();
  EXPECT_EQ(played("Sounds/ting"), (std::vector<float>{0.3f}));
}

TEST_F(PlayLoopTest, WithoutTheShellTheSceneOpensAndItsKeysChangeNothing) {
  // Loads the scene directly instead of through openScene, so no AppHandler exists to supply a
  // game.
  ASSERT_TRUE(engine_->loadSceneNow("GameScene")) << engine_->lastSceneError();
  frame();
  EXPECT_TRUE(log_.contains(LogLevel::Error, "no AppHandler in the scene"));
  // With no game state behind the scene, each way of input below has to cope with a null state: a
  // clicked letter, Enter, Backspace and typed text.
  EXPECT_EQ(handler().gameState, nullptr);
  Object* key = engine_->findByName("Key_ש");
  ASSERT_NE(key, nullptr);
  key->getComponent<Button>()->click();
  pressEnter();
  pressBackspace();
  ui::deliverText("a");
  frame();
  EXPECT_EQ(engine_->findByName("Cell_0_0")->getComponent<Cell>()->getValue(), "");
}

}  // namespace
}  // namespace tivrel::testing
