// Showing house full-screen advertisements: an overlay over the scene with a countdown in
// game time and a close button from the start; a reward of 1 when watched to the end, 0 when
// closed before.
#include "platform/desktop/ads/house_creatives.h"
#include "platform/desktop/ads/house_overlay.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/label.h"
#include "tests/ads/house_ad_records.h"
#include "tests/ads/house_ads_fixture.h"

namespace tivrel::ads::testing {
namespace {

class HouseShowing : public HouseAdsTest {
 protected:
  // Runs the given load with a recording callback, then one frame so that the queued answer
  // arrives. The cast is unchecked: Ad must be the type the load answers with. A function that
  // returns a value cannot use ASSERT_TRUE, so a failed load is only noted here and callers check
  // the pointer themselves.
  template <class Ad>
  std::shared_ptr<Ad> loaded(const std::function<void(LoadCallback<Ad>)>& load) {
    auto outcome = std::make_shared<LoadOutcome>();
    load(outcomeOf<Ad>(outcome));
    frames();
    EXPECT_TRUE(outcome->loaded);
    return std::static_pointer_cast<Ad>(outcome->held);
  }
  std::shared_ptr<RewardedInterstitialAd> loadedRewarded() {
    return loaded<RewardedInterstitialAd>(
        [&](auto done) { kit_.loadRewardedInterstitial("rewarded-unit", {}, std::move(done)); });
  }
  std::shared_ptr<InterstitialAd> loadedInterstitial() {
    return loaded<InterstitialAd>(
        [&](auto done) { kit_.loadInterstitial("interstitial-unit", {}, std::move(done)); });
  }
  /// Runs frames until the record holds a reward, at most limit frames.
  void framesUntilRewarded(const ShowRecord& r, int limit) {
    // The limit ends the loop when no reward ever comes, so a broken countdown fails the test
    // instead of hanging it.
    for (int i = 0; i < limit && r.rewards.empty(); ++i) frames();
  }
  // Gives an empty string when no counter is on screen, which a comparison reports as a plain
  // mismatch.
  std::string countdownText() const {
    Object* counter = engine_->findByName("AdCountdown");
    return counter ? counter->getComponent<Label>()->text() : "";
  }
};

class CountdownLength : public HouseShowing, public ::testing::WithParamInterface<double> {};

TEST_P(CountdownLength, RewardedWatchedToTheEndGrantsOneThenClosesOnItsButton) {
  const double seconds = GetParam();
  kit_.setCountdownSeconds(seconds);
  auto ad = loadedRewarded();
  ASSERT_TRUE(ad);
  auto r = record(*ad);
  // Taken before show(), so the time measured from here can't be shorter than the countdown
  // itself.
  const double shownAt = engine_->clock().gameTime();
  ad->show(rewardsInto(r));
  frames();
  Object* overlay = engine_->findByName("RewardedAd");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(r->shown, 1);
  // One frame in, the counter still reads the whole length. The cast drops the decimals that
  // std::to_string would print for a double: 5.0 becomes "5", not "5.000000".
  EXPECT_EQ(countdownText(), std::to_string(static_cast<int>(seconds)));
  Object* close = engine_->findByName("AdCloseButton");
  ASSERT_NE(close, nullptr) << "the close button is there from the start";

  // The limit is the countdown in frames, rounded down by the cast, plus four frames of slack for
  // that rounding and for answers that pass through the queue. Together with the elapsed time
  // checked below, it bounds the reward from both sides: not early, and not much too late.
  framesUntilRewarded(*r, static_cast<int>(seconds / kFrameStep) + 4);
  ASSERT_EQ(r->rewards, std::vector<double>{1});
  EXPECT_GE(engine_->clock().gameTime() - shownAt, seconds);
  EXPECT_EQ(r->dismissed, 0) << "watched, but still on screen until closed";
  ASSERT_NE(engine_->findByName("RewardedAd"), nullptr);

  // The overlay was just found still standing, so the button pointer taken earlier is still good.
  // Closing after the reward must add only the dismissal, not a second reward of 0.
  clickOn(*close);
  frames();
  EXPECT_EQ(r->dismissed, 1);
  EXPECT_EQ(r->rewards, std::vector<double>{1});
  EXPECT_EQ(engine_->findByName("RewardedAd"), nullptr);
}

// Two lengths show that the countdown follows the value set, not a built-in one.
INSTANTIATE_TEST_SUITE_P(Seconds, CountdownLength, ::testing::Values(5.0, 2.0));

TEST_F(HouseShowing, CountdownIsFiveSecondsUnlessSet) {
  // Asks a new kit rather than kit_, so nothing set on the fixture's kit can affect the answer.
  EXPECT_EQ(desktop::HouseKit().countdownSeconds(), 5);
}

TEST_F(HouseShowing, RewardedClosedBeforeTheEndGrantsNothing) {
  auto ad = loadedRewarded();
  ASSERT_TRUE(ad);
  auto r = record(*ad);
  ad->show(rewardsInto(r));
  // Two frames bring the overlay up and leave the countdown running.
  frames(2);
  ASSERT_NE(engine_->findByName("AdCloseButton"), nullptr);
  clickOn(*engine_->findByName("AdCloseButton"));
  frames();
  // Closing early still runs the reward callback, once, with an amount of 0. A caller must
  // therefore look at the amount and not take the call itself as a grant.
  EXPECT_EQ(r->rewards, std::vector<double>{0});
  EXPECT_EQ(r->dismissed, 1);
  EXPECT_EQ(engine_->findByName("RewardedAd"), nullptr);
  // Runs past the full countdown, so a timer that survived the close would show up as a second
  // entry.
  frames(static_cast<int>(kit_.countdownSeconds() / kFrameStep) + 2);
  EXPECT_EQ(r->rewards, std::vector<double>{0}) << "no reward after an early close";
}

TEST_F(HouseShowing, DestroyedWhileOnScreenStillDeliversItsReward) {
  auto ad = loadedRewarded();
  ASSERT_TRUE(ad);
  auto r = record(*ad);
  ad->show(rewardsInto(r));
  // No frame has run yet: show() itself uses up the advertisement, before the overlay's callbacks
  // arrive.
  EXPECT_FALSE(ad->canShow());
  // Destroying the advertisement and dropping the test's last pointer leaves the running overlay
  // to keep whatever it needs to count down and report.
  ad->destroy();
  ad.reset();
  framesUntilRewarded(*r, static_cast<int>(kit_.countdownSeconds() / kFrameStep) + 4);
  EXPECT_EQ(r->rewards, std::vector<double>{1});
  EXPECT_NE(engine_->findByName("RewardedAd"), nullptr);
}

TEST_F(HouseShowing, SceneTakingTheOverlayDownCountsAsClosedEarly) {
  auto ad = loadedRewarded();
  ASSERT_TRUE(ad);
  auto r = record(*ad);
  ad->show(rewardsInto(r));
  frames();
  // Removes the overlay without its close button, as a scene change might. The caller must still
  // get its reward of 0 and its dismissal, or it would wait forever.
  engine_->destroyNow(engine_->findByName("RewardedAd"));
  frames();
  EXPECT_EQ(r->rewards, std::vector<double>{0});
  EXPECT_EQ(r->dismissed, 1);
}

TEST_F(HouseShowing, InterstitialCoversTheSceneUntilDismissed) {
  Object* scene = engine_->createObject("Scene");
  // Anchors at opposite corners with no extra size stretch the object over its whole parent, so a
  // click that gets through the overlay lands on the scene's button wherever it falls.
  scene->rect().setAnchorMin({0, 0});
  scene->rect().setAnchorMax({1, 1});
  scene->rect().setSizeDelta({0, 0});
  scene->addComponent<Image>();
  int sceneClicks = 0;
  scene->addComponent<Button>()->addListener([&] { ++sceneClicks; });
  auto ad = loadedInterstitial();
  ASSERT_TRUE(ad);
  auto r = record(*ad);
  ad->show();
  // A root object made after the overlay must not end up above it, which the topRoot() check
  // confirms once a frame has run.
  engine_->createObject("AddedByTheSceneLater");
  frames();
  ASSERT_EQ(topRoot()->name(), "InterstitialAd") << "drawn over everything";
  EXPECT_EQ(r->shown, 1);
  clickOn(*engine_->findByName("AdCreative"));
  EXPECT_EQ(sceneClicks, 0) << "the overlay keeps clicks from the scene";
  EXPECT_EQ(r->dismissed, 0);
  clickOn(*engine_->findByName("AdCloseButton"));
  frames();
  EXPECT_EQ(r->dismissed, 1);
  EXPECT_TRUE(r->failures.empty());
  EXPECT_EQ(engine_->findByName("InterstitialAd"), nullptr);
}

using InterstitialLoader = std::function<std::shared_ptr<InterstitialAd>()>;

struct RefusalCase {
  const char* name;
  /// Puts the advertisement, or the screen, in a state where showing it must fail.
  std::function<void(RewardedInterstitialAd&, const InterstitialLoader&)> prepare;
  int code;
};

// In the first case the earlier showing is still on screen, yet the expected code is kNotLoaded,
// not kAnotherAdShowing: the advertisement's own state is judged before the state of the screen.
// In the last case the advertisement itself is still good and only the screen is taken, by an
// interstitial whose pointer is dropped straight after show().
const RefusalCase kRefusals[] = {
    {"AlreadyShown",
     [](RewardedInterstitialAd& ad, const InterstitialLoader&) { ad.show(nullptr); },
     desktop::kNotLoaded},
    {"Destroyed", [](RewardedInterstitialAd& ad, const InterstitialLoader&) { ad.destroy(); },
     desktop::kNotLoaded},
    {"AnotherOnScreen",
     [](RewardedInterstitialAd&, const InterstitialLoader& load) { load()->show(); },
     desktop::kAnotherAdShowing},
};

class ShowRefusal : public HouseShowing, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ShowRefusal, ShowingFailsWithTheReasonAndGrantsNothing) {
  auto ad = loadedRewarded();
  ASSERT_TRUE(ad);
  GetParam().prepare(*ad, [this] { return loadedInterstitial(); });
  frames();
  // Recording starts only after the preparation and its frame, so the first showing of the
  // AlreadyShown case isn't counted and shown stays 0 for the refused one.
  auto r = record(*ad);
  ad->show(rewardsInto(r));
  // Waits out a full countdown, so a reward wrongly started by the refused showing would have time
  // to arrive.
  frames(static_cast<int>(kit_.countdownSeconds() / kFrameStep) + 2);
  ASSERT_EQ(r->failures.size(), 1u);
  EXPECT_EQ(r->failures[0].code, GetParam().code) << r->failures[0].message;
  EXPECT_EQ(r->shown, 0);
  EXPECT_TRUE(r->rewards.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::ads::testing
