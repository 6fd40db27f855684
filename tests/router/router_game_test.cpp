// The game screen's commands through the router: which popup of the shown theme each one opens
// or closes and whether it clicks, two more tries only after a granted reward, and the three
// board shares, which hand over their text with or without the letters.
#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/UiHandler.h"
#include "platform/audio.h"
#include "platform/preferences.h"
#include "tests/ads/scripted_kit.h"
#include "tests/puzzle/game_end_fixture.h"
#include "tests/sharing/share_picture.h"

namespace tivrel::testing {
namespace {

// Each test opens the game scene, fires one router command, directly or through its button, lets
// the engine run, and then reads popup state, recorded sounds and log lines. The cases come from
// parameter tables, so a new command or outcome is normally one more row. The sound history is
// cleared just before the command, which keeps the sounds of setting up out of the click counts.
// The scripted kit must be in the engine's services before a scene is opened.
class RouterGameTest : public GameEndTest {
 protected:
  // The base set-up comes first because it provides the engine that receives the kit.
  void SetUp() override {
    GameEndTest::SetUp();
    engine_->services().setAds(kit_);
  }
  // The main-thread queue is emptied after the base teardown, so that work still queued there does
  // not carry over into the next test.
  void TearDown() override {
    GameEndTest::TearDown();
    mainthread::drain();
  }
  // Looked up anew on each call, so it follows the scene that is open now; a missing object or
  // component throws instead of being dereferenced.
  UiHandler& router() const {
    Object* ui = engine_->findByName("UI");
    UiHandler* router = ui ? ui->getComponent<UiHandler>() : nullptr;
    if (!router) throw std::runtime_error("no router on \"UI\"");
    return *router;
  }
  // The expected result of played("pop"): clicks(1) is {0.15f}, and clicks(0) is an empty vector,
  // which makes the same comparison a check for silence.
  static std::vector<float> clicks(std::size_t count) { return std::vector<float>(count, 0.15f); }

  // Shared with the engine's services, so a test can script answers and finish advertisements
  // after handing the kit over.
  std::shared_ptr<ads::testing::ScriptedKit> kit_ = std::make_shared<ads::testing::ScriptedKit>();
};

struct PopupCommand {
  const char* name;
  void (UiHandler::*command)();
  /// The popup shown before the command, or none.
  const char* shownBefore;
  // Pointers to members let the static table name a popup before any scene exists; they are
  // applied to the handler of the scene the test opens.
  Ref<Object> GameHandler::*light;
  Ref<Object> GameHandler::*dark;
  bool shownAfter;
  std::size_t clicks;
};

// The hide rows start with their popup open and expect silence. The showSharePopup row starts from
// the win popup, which it has to replace.
const PopupCommand kPopupCommands[] = {
    {"showInfoPopup", &UiHandler::showInfoPopup, nullptr, &GameHandler::InfoPopup,
     &GameHandler::InfoPopup_dark, true, 1},
    {"hideInfoPopup", &UiHandler::hideInfoPopup, "Info", &GameHandler::InfoPopup,
     &GameHandler::InfoPopup_dark, false, 0},
    {"hideWinPopup", &UiHandler::hideWinPopup, "Win", &GameHandler::WinPopup,
     &GameHandler::WinPopup_dark, false, 0},
    {"hideLosePopup", &UiHandler::hideLosePopup, "Lose", &GameHandler::LosePopup,
     &GameHandler::LosePopup_dark, false, 0},
    {"hideLoseRevealPopup", &UiHandler::hideLoseRevealPopup, "LoseReveal",
     &GameHandler::LoseRevealPopup, &GameHandler::LoseRevealPopup_dark, false, 0},
    {"hideSharePopup", &UiHandler::hideSharePopup, "Share", &GameHandler::SharePopup,
     &GameHandler::SharePopup_dark, false, 0},
    {"showSharePopup", &UiHandler::showSharePopup, "Win", &GameHandler::SharePopup,
     &GameHandler::SharePopup_dark, true, 1},
};

class PopupCommandTest : public RouterGameTest,
                         public ::testing::WithParamInterface<PopupCommand> {};

// Run in the dark theme, so a command that picked the light popup would fail both activeSelf
// checks.
TEST_P(PopupCommandTest, ActsOnThePopupOfTheShownThemeAndClicksOnlyWhenItOpensOne) {
  const PopupCommand& c = GetParam();
  openScene("dark");
  if (c.shownBefore) {
    // Opened through the handler and not the router, so only the command under test goes through
    // the router; the frame lets the routine take effect.
    handler().startRoutine(handler().handlePopup(c.shownBefore, 0, true, {}, false));
    frame();
  }
  audio::clearHistory();
  (router().*c.command)();
  settle();
  EXPECT_EQ((handler().*c.dark)->activeSelf(), c.shownAfter);
  EXPECT_FALSE((handler().*c.light)->activeSelf()) << "the light theme's popup stays closed";
  EXPECT_EQ(played("pop"), clicks(c.clicks));
  if (c.command == &UiHandler::showSharePopup) {
    EXPECT_FALSE(handler().WinPopup_dark->activeSelf()) << "the win popup makes way";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, PopupCommandTest, ::testing::ValuesIn(kPopupCommands),
                         [](const auto& info) { return std::string(info.param.name); });

struct AdvertisementOutcome {
  const char* name;
  /// The answer to the wrapper's first load: an error leaves it without an advertisement.
  std::optional<ads::AdError> firstLoad;
  /// The reward the player earns by watching; 0: closed before the end.
  double reward;
  bool continued;
};

class TwoMoreTriesTest : public RouterGameTest,
                         public ::testing::WithParamInterface<AdvertisementOutcome> {};

TEST_P(TwoMoreTriesTest, ContinueTheLostGameOnlyAfterAGrantedReward) {
  const AdvertisementOutcome& c = GetParam();
  // Queued before the scene is opened, because the wrapper's first load takes this answer.
  if (c.firstLoad) kit_->rewardedAnswers.push_back(c.firstLoad);
  preferences::setString("showGame", "solo");
  openScene("light", lostOnTheSixthRow("solo"));
  runFor(1.1);
  ASSERT_TRUE(popupShown("LosePopup"));
  ASSERT_NE(Functions::getAppHandler(*engine_)->getAdsHandler(), nullptr)
      << "the shell's own wrapper";
  audio::clearHistory();
  click("TwoMoreTriesButton");
  EXPECT_EQ(played("pop"), clicks(1));
  if (c.firstLoad) {
    EXPECT_TRUE(log_.contains(LogLevel::Error, "Rewarded failed"));
  } else {
    // Two entries mean that showing the loaded advertisement has already requested its successor;
    // front() is therefore the one on screen.
    ASSERT_EQ(kit_->rewardedAds.size(), 2u) << "the one loaded and the next";
    ASSERT_TRUE(kit_->rewardedAds.front()->shown);
    kit_->rewardedAds.front()->finish(c.reward);
  }
  // The outcome needs frames to get from the advertisement's callback to the game, so nothing is
  // checked before these have run.
  frame();
  frame();
  settle();
  EXPECT_EQ(game().twoMoreTries, c.continued);
  // The lost board holds 6 rows of 5 letters, 30 tries. Continuing removes the last two rows: 30 -
  // 2 * 5 = 20 tries, and the current row goes from 6 back to 4.
  EXPECT_EQ(game().Tries.size(), c.continued ? 20u : 30u);
  EXPECT_EQ(game().CurrentRow, c.continued ? 4 : 6);
  EXPECT_EQ(popupShown("LosePopup"), !c.continued);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TwoMoreTriesTest,
    ::testing::Values(AdvertisementOutcome{"RewardGranted", std::nullopt, 1, true},
                      AdvertisementOutcome{"ClosedEarly", std::nullopt, 0, false},
                      AdvertisementOutcome{"NoneAvailable", ads::AdError{3, "no fill"}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoardShare {
  const char* button;
  // Called with the engine only when the log is checked, so the expected text is built from the
  // game as it then stands.
  std::string (*text)(Engine&);
  bool lettersHidden;
};

class BoardShareCommandTest : public RouterGameTest,
                              public ::testing::WithParamInterface<BoardShare> {
 protected:
  // The folder setting takes no engine and so outlives the fixture; TearDown sets it again to keep
  // this test's path from reaching later ones.
  void SetUp() override {
    RouterGameTest::SetUp();
    datafolder::set(data_.file("data"));
  }
  void TearDown() override {
    RouterGameTest::TearDown();
    datafolder::set("");
  }
  /// How many of the board's cells show their letter label.
  std::size_t lettersShown() {
    std::size_t shown = 0;
    for (Cell* c : handler().tries->getAllCells())
      shown += c->object().getComponentInChildren<Label>(true)->enabled();
    return shown;
  }
  RecordingViewer viewer_;
};

TEST_P(BoardShareCommandTest, HandsOverItsTextAndHidesTheLettersOnlyWithoutAnswers) {
  const BoardShare& c = GetParam();
  openScene();
  // One entered word puts letters on the board; without them, hiding and restoring could not be
  // told apart from an empty board.
  type(kWrongWords[0]);
  enterAndWait();
  const std::size_t cells = handler().tries->getAllCells().size();
  ASSERT_EQ(lettersShown(), cells);
  handler().startRoutine(handler().handlePopup("Share", 0, true, {}, false));
  frame();
  audio::clearHistory();
  click(c.button);
  EXPECT_EQ(played("pop"), clicks(1));
  // Read before another frame runs: the letters have to be hidden within the click itself, ahead
  // of the picture.
  EXPECT_EQ(lettersShown(), c.lettersHidden ? 0u : cells) << "while the picture is taken";
  // Taking and handing over the picture spans several frames, so the test waits for the viewer to
  // receive it.
  runUntil([this] { return viewer_.handed().size() == 1; });
  EXPECT_TRUE(log_.contains(LogLevel::Info, "Shared " + ScreenshotShare::screenshotPath() +
                                                " (com.lumetra.tivrel.fileprovider)"
                                                " with the text: " +
                                                c.text(*engine_)));
  EXPECT_EQ(lettersShown(), cells) << "the letters come back";
  settle();
  EXPECT_FALSE(popupShown("SharePopup"));
}

// The two win buttons share one text and differ only in whether the letters are hidden.
INSTANTIATE_TEST_SUITE_P(
    Buttons, BoardShareCommandTest,
    ::testing::Values(BoardShare{"ShareTriesButton", ScreenshotShare::helpText, false},
                      BoardShare{"ShareWinButton", ScreenshotShare::solvedText, false},
                      BoardShare{"ShareWinNoAnswersButton", ScreenshotShare::solvedText, true}),
    [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace tivrel::testing
