// One popup at a time in the game scene: an outcome popup that comes while the information
// popup is open waits, with its sound, and opens when the player closes the information.
#include "Scripts/UiHandler.h"
#include "tests/puzzle/game_end_fixture.h"

namespace tivrel::testing {
namespace {

class GamePopupQueueTest : public GameEndTest, public ::testing::WithParamInterface<const char*> {
 protected:
  UiHandler& router() const {
    Object* ui = engine_->findByName("UI");
    UiHandler* router = ui ? ui->getComponent<UiHandler>() : nullptr;
    if (!router) throw std::runtime_error("no router named \"UI\"");
    return *router;
  }
  /// How many of the scene's popups are shown.
  int popupsShown() const {
    int n = 0;
    for (const char* name : {"WinPopup", "LosePopup", "LoseRevealPopup", "SharePopup", "InfoPopup"})
      n += popupShown(name);
    return n;
  }
};

TEST_P(GamePopupQueueTest, TheWinPopupWaitsForTheInformationPopupToClose) {
  openScene(GetParam());
  type(kSolo);
  pressEnter();  // the answer comes while the player reads the information
  router().showInfoPopup();
  runUntil([this] { return game().GameStatus == GameStatus::WIN; });
  settle();  // the row has turned and the win popup has been asked for
  EXPECT_TRUE(popupShown("InfoPopup"));
  EXPECT_FALSE(popupShown("WinPopup")) << "the win popup waits behind the information";
  EXPECT_EQ(popupsShown(), 1) << "the screen is dimmed once";
  EXPECT_TRUE(played("win").empty()) << "its sound comes with it";

  router().hideInfoPopup();
  settle();
  EXPECT_FALSE(popupShown("InfoPopup"));
  EXPECT_TRUE(popupShown("WinPopup"));
  EXPECT_EQ(popupsShown(), 1);
  EXPECT_EQ(played("win").size(), 1u);

  // The share popup takes the win popup's place rather than lying over it.
  router().showSharePopup();
  settle();
  EXPECT_TRUE(popupShown("SharePopup"));
  EXPECT_EQ(popupsShown(), 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, GamePopupQueueTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace tivrel::testing
