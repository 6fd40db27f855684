// The main screen's commands through the router: the new-game button opens the game scene with
// one click at once, or only after a rewarded advertisement grants its reward (no click before
// it); the store button hands the store link to the desktop's opener and asks the app to quit.
#include <chrono>
#include <filesystem>
#include <thread>

#include "Scripts/Functions.h"
#include "Scripts/SoundHandler.h"
#include "platform/audio.h"
#include "platform/desktop/app_info/url_opening.h"
#include "tests/bridge/fake_programs.h"
#include "tests/mainscreen/main_screen_fixture.h"

namespace tivrel::testing {
namespace {

class RouterMainTest : public MainScreenTest {
 protected:
  /// The main scene with the effects player that the sign-in scene leaves behind.
  void openWithEffects() {
    Object* effects = engine_->createObject("SoundHandler");
    effects->setTag("SoundHandler");
    effects->addComponent<AudioSource>();
    effects->addComponent<SoundsHandler>();
    effects->keepAcrossScenes();
    openScene();
    click("InfoCloseButton");
    audio::clearHistory();
  }
  static std::size_t clicks() {
    std::size_t count = 0;
    for (const audio::Played& p : audio::history()) count += p.clip == "Sounds/pop";
    return count;
  }
};

struct GameOpening {
  const char* name;
  GameStatus solo;
  GameStatus ad;
  /// The answer to the wrapper's first load: an error leaves it without an advertisement.
  std::optional<ads::AdError> firstLoad;
  /// The reward the player earns by watching; 0: closed before the end.
  double reward;
  bool advertised;
  bool opens;
};

class GameOpeningTest : public RouterMainTest, public ::testing::WithParamInterface<GameOpening> {};

TEST_P(GameOpeningTest, TheGameSceneOpensWithOneClickAtOnceOrAfterAGrantedReward) {
  const GameOpening& c = GetParam();
  user_->games.solo.GameStatus = c.solo;
  user_->games.ad.GameStatus = c.ad;
  if (c.firstLoad) kit_->rewardedAnswers.push_back(c.firstLoad);
  openWithEffects();
  click("NewGameButton");
  if (c.advertised) {
    EXPECT_EQ(clicks(), 0u) << "no click before the advertisement";
    frame();
    EXPECT_EQ(engine_->sceneName(), "MainScene");
    if (c.firstLoad) {
      EXPECT_TRUE(log_.contains(LogLevel::Error, "Rewarded failed"));
    } else {
      ASSERT_FALSE(kit_->rewardedAds.empty());
      ASSERT_TRUE(kit_->rewardedAds.front()->shown);
      kit_->rewardedAds.front()->finish(c.reward);
    }
  } else {
    EXPECT_EQ(clicks(), 1u);
    for (const auto& ad : kit_->rewardedAds) EXPECT_FALSE(ad->shown);
  }
  frame();
  frame();
  EXPECT_EQ(engine_->sceneName(), c.opens ? "GameScene" : "MainScene");
  EXPECT_EQ(clicks(), c.opens ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameOpeningTest,
    ::testing::Values(GameOpening{"NoAdvertisementDue", GameStatus::NOT_STARTED,
                                  GameStatus::BLOCKED, std::nullopt, 0, false, true},
                      GameOpening{"RewardGranted", GameStatus::WIN, GameStatus::NOT_STARTED,
                                  std::nullopt, 1, true, true},
                      GameOpening{"ClosedEarly", GameStatus::WIN, GameStatus::NOT_STARTED,
                                  std::nullopt, 0, true, false},
                      GameOpening{"NoneAvailable", GameStatus::WIN, GameStatus::NOT_STARTED,
                                  ads::AdError{3, "no fill"}, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoreOpening {
  const char* name;
  /// The host of the store's web pages on this desktop; empty: store links are refused.
  const char* storeHost;
  /// What the desktop's opener receives; none when the link is refused.
  const char* opened;
};

class StoreButtonTest : public RouterMainTest, public ::testing::WithParamInterface<StoreOpening> {
 protected:
  /// What the stand-in opener wrote once it has written a whole line; empty after many
  /// frames without one.
  std::string openerArguments() {
    const std::string file = programs_.file("opened");
    for (int i = 0; i < 5000; ++i) {
      const std::string written = std::filesystem::exists(file) ? readFile(file) : "";
      if (!written.empty() && written.back() == '\n') return written;
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "";
  }
  FakePrograms programs_;
};

TEST_P(StoreButtonTest, HandsTheStoreLinkToTheOpenerAndAsksTheAppToQuit) {
  const StoreOpening& c = GetParam();
  programs_.add("xdg-open", programs_.recordingArguments("opened"));
  appinfo::desktop::setStoreWebHost(*engine_, c.storeHost);
  openWithEffects();
  Functions::toggleAllChildrenOfObject(&themed("NewVersionPopup"), true);
  click("StoreButton");
  EXPECT_TRUE(engine_->quitRequested());
  EXPECT_EQ(clicks(), 0u);
  if (c.opened) {
    EXPECT_EQ(openerArguments(), std::string(c.opened) + "\n");
  } else {
    EXPECT_TRUE(log_.contains(LogLevel::Warning,
                              "[AppInfo] URL not opened: no store web page is set for "
                              "market://details?id=com.lumetra.tivrel"));
    EXPECT_FALSE(std::filesystem::exists(programs_.file("opened")));
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, StoreButtonTest,
                         ::testing::Values(
                             StoreOpening{
                                 "WithAStorePage", "store.example",
                                 "https://store.example/store/apps/details?id=com.lumetra.tivrel"},
                             StoreOpening{"WithoutAStorePage", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
