// The board's cells and the keyboard's keys as the game scene builds them in both themes:
// their looks for every result, focus, hidden letters, finding cells, and the keyboard's rows.
#include <set>

#include "Scripts/Functions.h"
#include "Scripts/Row.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

// One state of a cell in one theme: `apply` puts the cell into the state, and the last three
// fields are the sprite, box tint and letter colour expected afterwards.
struct CellLookCase {
  const char* name;
  const char* theme;
  std::function<void(Cell&)> apply;
  const char* sprite;
  Color box;
  Color letter;
};

class CellLookTest : public GameSceneTest, public ::testing::WithParamInterface<CellLookCase> {};

TEST_P(CellLookTest, EachStateShowsItsBoxTintAndLetterColour) {
  const CellLookCase& c = GetParam();
  openScene(c.theme);
  Cell& target = cell(3, 2);
  // The flag is checked before any change of look, so it shows what the scene set when it built
  // the cell.
  EXPECT_EQ(target.isDark, std::string(c.theme) == "dark");
  target.changeToCorrect();  // start from another look, so every state is really applied
  c.apply(target);
  EXPECT_EQ(target.getComponent<Image>()->sprite(), c.sprite);
  EXPECT_EQ(target.getComponent<Image>()->color(), c.box);
  EXPECT_EQ(target.object().getComponentInChildren<Label>()->color(), c.letter);
}

// These result colours are the same in both themes, and the key test below expects them of the
// keyboard as well.
const Color kGreen = Functions::HexToColor("#30B800");
const Color kYellow = Functions::HexToColor("#FFB800");
const Color kGrey = Functions::HexToColor("#807E89");
constexpr const char* kLightBox = "Images/GameScene/Light/WhiteBox";
constexpr const char* kDarkBox = "Images/GameScene/Dark/WhiteBox";

// Only the neutral look depends on the theme. A dark cell with a result switches to the light box
// sprite, so DarkCorrect expects the same as LightCorrect, while DarkNeutral keeps the dark box
// and a white letter. The last argument names each test after its case, so the names must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    States, CellLookTest,
    ::testing::Values(CellLookCase{"LightCorrect", "light", [](Cell& c) { c.changeToCorrect(); },
                                   kLightBox, kGreen, kBlack},
                      CellLookCase{"LightHalf", "light", [](Cell& c) { c.changeToHalfCorrect(); },
                                   kLightBox, kYellow, kBlack},
                      CellLookCase{"LightWrong", "light", [](Cell& c) { c.changeToWrong(); },
                                   kLightBox, kGrey, kWhite},
                      CellLookCase{"LightNeutral", "light", [](Cell& c) { c.changeToNeutral(); },
                                   kLightBox, kWhite, kBlack},
                      CellLookCase{"DarkCorrect", "dark", [](Cell& c) { c.changeToCorrect(); },
                                   kLightBox, kGreen, kBlack},
                      CellLookCase{"DarkHalf", "dark", [](Cell& c) { c.changeToHalfCorrect(); },
                                   kLightBox, kYellow, kBlack},
                      CellLookCase{"DarkWrong", "dark", [](Cell& c) { c.changeToWrong(); },
                                   kLightBox, kGrey, kWhite},
                      CellLookCase{"DarkNeutral", "dark", [](Cell& c) { c.changeToNeutral(); },
                                   kDarkBox, kWhite, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

// The sprites one theme's cell must show with the focus and after losing it.
struct FocusCase {
  const char* theme;
  const char* focused;
  const char* unfocused;
};

class CellFocusTest : public GameSceneTest, public ::testing::WithParamInterface<FocusCase> {};

// Losing the focus must bring back the theme's own plain box, so a dark cell returns to kDarkBox
// and not to the light one.
TEST_P(CellFocusTest, FocusSwapsTheBoxOfTheTheme) {
  openScene(GetParam().theme);
  Cell& target = cell(4, 4);
  target.focus();
  EXPECT_EQ(target.getComponent<Image>()->sprite(), GetParam().focused);
  target.unfocus();
  EXPECT_EQ(target.getComponent<Image>()->sprite(), GetParam().unfocused);
}

// No name function is given, so the tests are numbered in this order: 0 is light and 1 is dark.
INSTANTIATE_TEST_SUITE_P(
    Themes, CellFocusTest,
    ::testing::Values(FocusCase{"light", "Images/GameScene/Light/WhiteBoxIndicator", kLightBox},
                      FocusCase{"dark", "Images/GameScene/Dark/WhiteBoxIndicator", kDarkBox}));

// Hiding turns the label off but leaves its text in place, so getValue() still returns the letter
// and showValue() needs no argument to bring it back.
TEST_F(GameSceneTest, HiddenLettersKeepTheirTextAndShowAgain) {
  openScene();
  cell(0, 0).setValue("ש");
  cell(0, 0).hideValue();
  EXPECT_FALSE(cell(0, 0).object().getComponentInChildren<Label>(true)->enabled());
  EXPECT_EQ(cell(0, 0).getValue(), "ש");
  cell(0, 0).showValue();
  EXPECT_TRUE(cell(0, 0).object().getComponentInChildren<Label>(true)->enabled());
}

TEST_F(GameSceneTest, TheBoardFindsEveryCellOnceAndNothingOffTheBoard) {
  openScene("dark");
  Tries& board = *handler().tries;
  // Six rows of five cells make 30.
  EXPECT_EQ(board.getAllCells().size(), 30u);
  // The row comes first and both indexes start at 0, so these ask for one position past the end,
  // one row past the end and a row before the first; each must give null.
  EXPECT_EQ(board.getCell(0, 5), nullptr);
  EXPECT_EQ(board.getCell(6, 0), nullptr);
  EXPECT_EQ(board.getCell(-1, 0), nullptr);
  for (int row = 0; row < 6; ++row)
    for (int position = 0; position < 5; ++position) {
      Cell* c = board.getCell(row, position);
      // An assertion rather than an expectation, because the next lines dereference the cell.
      ASSERT_NE(c, nullptr);
      // The name carries the row and the position, so a lookup that swapped the two or returned
      // one cell twice would fail here.
      EXPECT_EQ(c->object().name(), "Cell_" + std::to_string(row) + "_" + std::to_string(position));
      EXPECT_TRUE(c->isDark);
    }
  board.setCellValue(2, 3, "ץ");
  EXPECT_EQ(board.getCell(2, 3)->getValue(), "ץ");
  board.setCellValue(2, 5, "ץ");  // no such cell: nothing happens
}

// The order of the calls matters: a key that was already correct still turns grey and then yellow,
// so the key itself does not rank results and keep the best one. The letter must also go back from
// white to black.
TEST_F(GameSceneTest, AKeyFollowsTheLastColourItWasGiven) {
  openScene();
  LetterKey& k = key("ש");
  EXPECT_EQ(k.getLetter(), "ש");
  EXPECT_EQ(k.object().getComponentInChildren<Label>()->text(), "ש");
  k.changeToCorrect();
  EXPECT_EQ(k.getComponent<Image>()->color(), kGreen);
  k.changeToWrong();
  EXPECT_EQ(k.getComponent<Image>()->color(), kGrey);
  EXPECT_EQ(k.object().getComponentInChildren<Label>()->color(), kWhite);
  k.changeToHalfCorrect();
  EXPECT_EQ(k.getComponent<Image>()->color(), kYellow);
  EXPECT_EQ(k.object().getComponentInChildren<Label>()->color(), kBlack);
}

TEST_F(GameSceneTest, TheKeyboardHasTheIsraeliRowsLeftToRight) {
  openScene();
  // Rows are listed from top to bottom and letters from left to right, with 8, 10 and 9 letters,
  // 27 together.
  const std::vector<std::string> rows = {"קראטוןםפ", "שדגכעיחלךף", "זסבהנמצתץ"};
  std::set<std::string> all;
  for (size_t r = 0; r < rows.size(); ++r) {
    // A Hebrew letter takes two bytes in UTF-8, so the row is split into letters first; indexing
    // the string itself would give half letters.
    const std::vector<std::string> letters = lettersOf(rows[r]);
    for (size_t i = 0; i < letters.size(); ++i) {
      all.insert(letters[i]);
      Object& k = key(letters[i]).object();
      EXPECT_EQ(k.name(), "Key_" + letters[i]);
      EXPECT_EQ(k.tag(), "LetterKey");
      if (i > 0) {
        // Each key is compared with its left neighbour by the x of the same corner, which must
        // strictly grow along the row.
        EXPECT_LT(key(letters[i - 1]).object().rect().worldCorners()[0].x,
                  k.rect().worldCorners()[0].x)
            << letters[i];
      }
      if (r > 0) {
        // World y grows upwards, so a lower row has the smaller y. The first key of the row above
        // stands for that whole row.
        EXPECT_LT(k.rect().worldCorners()[0].y,
                  key(lettersOf(rows[r - 1])[0]).object().rect().worldCorners()[0].y);
      }
    }
  }
  // The set drops duplicates, so 27 here means the listed letters all differ, and the same size of
  // the keyboard means it has no key besides them.
  EXPECT_EQ(all.size(), 27u);
  EXPECT_EQ(handler().keyboard.size(), 27u);
}

}  // namespace
}  // namespace tivrel::testing

namespace tivrel::testing {
namespace {

// The parameter is the name of the theme to open the scene in.
class RowTest : public GameSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RowTest, EachRowHoldsItsFiveCellsOfTheShownTheme) {
  openScene(GetParam());
  for (int r = 0; r < 6; ++r) {
    Object* rowObject = engine_->findByName("Row_" + std::to_string(r));
    // The pointers are asserted because they are dereferenced next; a missing row ends the test
    // instead of crashing it.
    ASSERT_NE(rowObject, nullptr) << r;
    Row* row = rowObject->getComponent<Row>();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getAllCells().size(), 5u);
    // Addresses are compared, so the row must hold the very cell that the fixture finds for that
    // row and position, not one that merely looks the same.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(row->getCell(c), &cell(r, c)) << r << "," << c;
    // Valid positions are 0 to 4, so 5 is the first one that must give null.
    EXPECT_EQ(row->getCell(5), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, RowTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
