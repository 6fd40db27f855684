// Judging an accepted guess on the real game scene: every position alone against today's
// word (no letter counting, final forms distinct), cells and keys coloured, keys showing the
// last result while the stored key results keep the highest. Today's word is the service's
// "אבנים" (א ב נ י ם); the vocalisation peer accepts every guess.
#include "Scripts/Functions.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

struct EvaluationCase {
  const char* name;
  const char* guess;
  std::vector<std::int32_t> results;
};

/// The box tint a result gives a cell.
Color boxColor(std::int32_t result) {
  return Functions::HexToColor(result == 2 ? "#30B800" : result == 1 ? "#FFB800" : "#807E89");
}

class EvaluationTest : public GameSceneTest,
                       public ::testing::WithParamInterface<EvaluationCase> {};

TEST_P(EvaluationTest, EachPositionIsJudgedAloneAndColoursItsCell) {
  const EvaluationCase& c = GetParam();
  openScene();
  type(c.guess);
  enterAndWait();
  EXPECT_EQ(game().Indicators, c.results);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cell(0, i).getComponent<Image>()->color(),
              boxColor(c.results[static_cast<size_t>(i)]))
        << i;
    EXPECT_EQ(cell(0, i).getComponent<Image>()->sprite(), "Images/GameScene/Light/WhiteBox") << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Guesses, EvaluationTest,
                         ::testing::Values(
                             // A X A Y B against A B C D E.
                             EvaluationCase{"InPlaceThenElsewhere", "אשאלב", {2, 0, 1, 0, 1}},
                             EvaluationCase{"RepeatedLetterOutOfPlace", "ננשנל", {1, 1, 0, 1, 0}},
                             EvaluationCase{"FinalFormsAreOtherLetters", "ןמםנש", {0, 0, 1, 1, 0}},
                             EvaluationCase{"AllElsewhereButOne", "םינבא", {1, 1, 2, 1, 1}},
                             EvaluationCase{"TheWordItself", "אבנים", {2, 2, 2, 2, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EvaluationTest, KeysShowTheLastResultWhileTheStoredResultKeepsTheHighest) {
  openScene();
  type("אשאלב");
  enterAndWait();
  EXPECT_EQ(key("א").getComponent<Image>()->color(), boxColor(1))
      << "the last position of א was elsewhere";
  EXPECT_EQ(key("ב").getComponent<Image>()->color(), boxColor(1));
  EXPECT_EQ(key("ש").getComponent<Image>()->color(), boxColor(0));
  EXPECT_EQ(game().KeyboardIndicators.at("א"), 2);
  EXPECT_EQ(game().KeyboardIndicators.at("ב"), 1);
  EXPECT_EQ(game().KeyboardIndicators.at("ש"), 0);

  type("שבלאש");
  enterAndWait();
  EXPECT_EQ(key("ב").getComponent<Image>()->color(), boxColor(2));
  EXPECT_EQ(key("א").getComponent<Image>()->color(), boxColor(1));
  EXPECT_EQ(game().KeyboardIndicators.at("א"), 2) << "a stored result never goes down";
  EXPECT_EQ(game().KeyboardIndicators.at("ב"), 2);
  EXPECT_EQ(game().KeyboardIndicators.count("ק"), 0u) << "keys never typed have no result";
  EXPECT_EQ(game().CurrentRow, 2);
  EXPECT_EQ(game().CurrentCell, 0);
}

TEST_F(EvaluationTest, KeyLettersTurnWhiteOnGreyAndBlackOnColour) {
  openScene("dark");
  type("אשאלב");
  enterAndWait();
  EXPECT_EQ(key("ש").object().getComponentInChildren<Label>()->color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(key("א").object().getComponentInChildren<Label>()->color(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(cell(0, 1).object().getComponentInChildren<Label>()->color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(cell(0, 0).object().getComponentInChildren<Label>()->color(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(cell(0, 0).getComponent<Image>()->sprite(), "Images/GameScene/Light/WhiteBox")
      << "coloured cells use the light box in the dark theme too";
}

}  // namespace
}  // namespace tivrel::testing
