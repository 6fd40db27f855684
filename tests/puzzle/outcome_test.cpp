// Whole guesses against the real tivrel-server and its hspell word check: a win on the first
// row, a loss on the sixth, the not-in-list answer and its retry, the last of two more tries,
// and a game restored from its stored state.
#include "Scripts/Functions.h"
#include "platform/preferences.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

// Plays whole guesses on the game scene against the service that the base fixture starts, then
// reads the outcome from three places: the game state, the user's record and the popups on screen.
// A test may first prepare a GameState or a stored preference, since both are read as the scene
// opens. It then types a word, presses Enter and waits for the answer before it looks. The state
// changes with the answer, while the popups come later, after the row has finished moving. Tests
// about that gap therefore step time with runFor and runUntil.
class OutcomeTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The base SetUp must run first, because it provides the engine and the service used here.
    GameHandler::setNikudBaseAddress(*engine_, service_->baseUrl());
  }
  /// Whether the scene's popup of this name (in the shown theme) is shown.
  bool popupShown(const std::string& name) {
    Object* popup = engine_->findByName(name);
    // An unknown name counts as not shown, so a misspelt name would let an EXPECT_FALSE pass
    // unnoticed.
    return popup != nullptr && popup->activeInHierarchy();
  }
  /// Six real words, none of them today's.
  static constexpr const char* kWrongWords[] = {"שולחן", "ספרים", "בננות",
                                                "אגמים", "אגדות", "אבטיח"};
};

TEST_F(OutcomeTest, TheWordOnTheFirstRowWinsAndShowsTheWinPopupOnceTheRowHasTurnedAndHopped) {
  openScene();
  type(kSolo);
  enterAndAwaitAnswer();
  EXPECT_EQ(game().GameStatus, GameStatus::WIN);
  // A win leaves the position on the winning row, at row 0 and cell 5; a wrong guess moves
  // CurrentRow on.
  EXPECT_EQ(game().CurrentRow, 0);
  EXPECT_EQ(game().CurrentCell, 5);
  EXPECT_EQ(user_->winCount, 1);
  EXPECT_EQ(user_->comboCount, 1);
  EXPECT_EQ(user_->games.ad.GameStatus, GameStatus::NOT_STARTED)
      << "winning solo opens the ad game";
  EXPECT_FALSE(popupShown("WinPopup"));
  runFor(1.1);
  // The state already says WIN at this point, so the delay belongs to the popup alone.
  EXPECT_FALSE(popupShown("WinPopup")) << "the row still turns";
  EXPECT_TRUE(handler().tries->moving());
  runUntil([this] { return popupShown("WinPopup"); });
  EXPECT_FALSE(handler().tries->moving()) << "the popup opens over a board at rest";

  pressBackspace();
  press("ק");
  pressEnter();
  EXPECT_EQ(game().Tries.size(), 5u) << "a won game takes no more keys";
  EXPECT_EQ(game().Indicators.size(), 5u);
}

TEST_F(OutcomeTest, WinningTheAdGameLeavesTheSoloGameAlone) {
  // Solo starts as WIN so that the last check can tell whether playing the ad game disturbed it.
  user_->games.solo.GameStatus = GameStatus::WIN;
  user_->games.ad.GameStatus = GameStatus::NOT_STARTED;
  // Has to be stored before openScene, which reads it to pick the game and then removes it.
  preferences::setString("showGame", "ad");
  openScene();
  EXPECT_EQ(handler().currentGame, "ad");
  EXPECT_FALSE(preferences::has("showGame")) << "the stored choice acts once";
  type(WordService::kAdWord);
  enterAndWait();
  EXPECT_EQ(user_->games.ad.GameStatus, GameStatus::WIN);
  EXPECT_EQ(user_->games.solo.GameStatus, GameStatus::WIN);
}

TEST_F(OutcomeTest, SixWrongWordsLoseAndShowTheLosePopup) {
  openScene("dark");
  for (const char* guess : kWrongWords) {
    type(guess);
    // Each answer must arrive before the next word is typed, since keys are ignored while a check
    // runs.
    enterAndWait();
  }
  // Rows count from 0, so 6 is one past the last row. The six guesses leave 6 * 5 = 30 letters and
  // as many indicators.
  EXPECT_EQ(game().CurrentRow, 6);
  EXPECT_EQ(game().CurrentCell, 5);
  EXPECT_EQ(game().GameStatus, GameStatus::LOSE);
  EXPECT_EQ(game().Indicators.size(), 30u);
  EXPECT_EQ(user_->winCount, 0);
  runFor(1.1);
  EXPECT_TRUE(popupShown("LosePopup"));
  EXPECT_TRUE(handler().LosePopup_dark->activeInHierarchy()) << "the dark theme's popup";
  press("ק");
  EXPECT_EQ(game().Tries.size(), 30u);
}

TEST_F(OutcomeTest, AnUnknownWordTurnsEnterRedAndCanBeRetried) {
  openScene();
  type("אאאאא");
  enterAndWait();
  EXPECT_EQ(enterLabel(), GameHandler::kNoSuchWordText);
  EXPECT_EQ(enterFace(), (Color{1, 0, 0, 1}));
  // A refused word stays in its row: the position does not move and no indicators are stored, so
  // the try is not used up.
  EXPECT_EQ(game().CurrentCell, 5);
  EXPECT_EQ(game().CurrentRow, 0);
  EXPECT_TRUE(game().Indicators.empty());

  press("ק");
  EXPECT_EQ(game().Tries.size(), 5u) << "a letter on the full row has nowhere to go";
  EXPECT_EQ(cell(1, 0).getValue(), "");

  pressEnter();
  EXPECT_FALSE(loaderShown()) << "the repeated check runs without the loading look";
  // With no loading look to watch for, the end of the repeated check is read from the handler's
  // pending flag.
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  EXPECT_EQ(enterLabel(), GameHandler::kNoSuchWordText);

  // Emptying the row also clears the refusal, so the key's label and white face return before a
  // new word is typed.
  for (int i = 0; i < 5; ++i) pressBackspace();
  EXPECT_EQ(enterLabel(), "RETNE");
  EXPECT_EQ(enterFace(), (Color{1, 1, 1, 1}));
  type(kWrongWords[0]);
  enterAndWait();
  EXPECT_EQ(game().CurrentRow, 1);
  EXPECT_EQ(game().Indicators.size(), 5u);
}

TEST_F(OutcomeTest, TheLastOfTwoMoreTriesShowsTheRevealPopupAndKeepsTheLoss) {
  // A lost game that still has its last extra guess: five full rows give 25 letters and 25
  // indicators, and row 5 is the sixth and last. The status is already LOSE, and twoMoreTries
  // marks that play goes on.
  GameState lost;
  lost.gameName = "solo";
  for (int row = 0; row < 5; ++row)
    for (const std::string& letter : lettersOf(kWrongWords[row])) lost.Tries.push_back(letter);
  lost.Indicators.assign(25, 0);
  lost.CurrentRow = 5;
  lost.GameStatus = GameStatus::LOSE;
  lost.twoMoreTries = true;
  openScene("light", lost);
  type(kWrongWords[5]);
  enterAndAwaitAnswer();
  // The wrong guess uses up row 5, so the position moves past the board while the status stays
  // LOSE.
  EXPECT_EQ(game().CurrentRow, 6);
  EXPECT_EQ(game().GameStatus, GameStatus::LOSE);
  runUntil([this] { return popupShown("LoseRevealPopup"); });
  EXPECT_FALSE(handler().tries->moving()) << "the popup waits for the row";
}

TEST_F(OutcomeTest, ARestoredGameColoursOnlyEvaluatedRowsAndFocusesTheCurrentCell) {
  // Two checked rows and two loose letters: 12 Tries but only 10 Indicators. CurrentRow is 10 / 5
  // = 2 and CurrentCell is 12 - 10 = 2, so the fields agree with each other.
  GameState saved;
  saved.gameName = "solo";
  for (const char* guess : {kWrongWords[0], kWrongWords[1]})
    for (const std::string& letter : lettersOf(guess)) saved.Tries.push_back(letter);
  saved.Tries.insert(saved.Tries.end(), {"ש", "ל"});
  // An indicator's index is row * 5 + cell. The 1 at index 2 colours cell (0, 2), and the 2 at
  // index 8 colours cell (1, 3).
  saved.Indicators = {0, 0, 1, 0, 0, 0, 0, 0, 2, 0};
  saved.KeyboardIndicators = {{"ש", 0}, {"י", 2}};
  saved.CurrentRow = 2;
  saved.CurrentCell = 2;
  saved.GameStatus = GameStatus::NORMAL_PLAYABLE;
  openScene("light", saved);
  EXPECT_EQ(cell(0, 2).getComponent<Image>()->color(), Functions::HexToColor("#FFB800"));
  EXPECT_EQ(cell(1, 3).getComponent<Image>()->color(), Functions::HexToColor("#30B800"));
  EXPECT_EQ(cell(2, 0).getValue(), "ש");
  // This letter has no indicator yet, so its box stays white.
  EXPECT_EQ(cell(2, 0).getComponent<Image>()->color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(cell(2, 2).getComponent<Image>()->sprite(), "Images/GameScene/Light/WhiteBoxIndicator");
  EXPECT_EQ(cell(3, 0).getValue(), "");
  // Key colours come from KeyboardIndicators, stored apart from the row results: 2 gives green and
  // 0 gives grey.
  EXPECT_EQ(key("י").getComponent<Image>()->color(), Functions::HexToColor("#30B800"));
  EXPECT_EQ(key("ש").getComponent<Image>()->color(), Functions::HexToColor("#807E89"));
  EXPECT_FALSE(game().KeyboardDisabled);
}

TEST_F(OutcomeTest, ARestoredFullRowLocksLettersAndTurnsEnterGreen) {
  GameState saved;
  saved.gameName = "solo";
  for (const std::string& letter : lettersOf(kWrongWords[0])) saved.Tries.push_back(letter);
  // Five letters without indicators make a full row that was never checked, so opening the scene
  // must bring back the lock and the green Enter key.
  saved.CurrentCell = 5;
  saved.GameStatus = GameStatus::NORMAL_PLAYABLE;
  openScene("light", saved);
  EXPECT_TRUE(game().KeyboardDisabled);
  EXPECT_EQ(enterFace(), Functions::HexToColor("#30B800"));
  // The restored row can be sent as it is, with no letter typed again.
  enterAndWait();
  EXPECT_EQ(game().CurrentRow, 1);
}

}  // namespace
}  // namespace tivrel::testing
