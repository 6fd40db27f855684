// The engine's kit behind platform/ads.h: the house kit unless a test sets another in the
// engine's services, and a scripted kit that answers as scripted through the main-thread queue.
#include <gtest/gtest.h>

#include "platform/ads.h"
#include "platform/desktop/ads/house_kit.h"
#include "platform/engine/services.h"
#include "platform/task.h"
#include "tests/ads/house_ad_records.h"
#include "tests/ads/scripted_kit.h"

namespace tivrel::ads::testing {
namespace {

class KitSelection : public ::testing::Test {
 protected:
  // Makes the test's thread the one that the main-thread queue belongs to, so that the tests can
  // drain it themselves.
  void SetUp() override { mainthread::adoptCurrentThread(); }
  // The queue is reached through free functions and not through services_, so callbacks left in it
  // could run in a later test.
  void TearDown() override { mainthread::drain(); }
  Services services_;
};

TEST_F(KitSelection, SetAdsReplacesThePlatformKitUntilReset) {
  EXPECT_NE(dynamic_cast<desktop::HouseKit*>(services_.ads().get()), nullptr);
  auto scripted = std::make_shared<ScriptedKit>();
  services_.setAds(scripted);
  EXPECT_EQ(services_.ads(), scripted);
  // Null means going back to the platform's kit, not having no kit.
  services_.setAds(nullptr);
  EXPECT_NE(dynamic_cast<desktop::HouseKit*>(services_.ads().get()), nullptr);
}

TEST_F(KitSelection, AKitSetInOneContextDoesNotReachAnother) {
  Services other;
  auto scripted = std::make_shared<ScriptedKit>();
  services_.setAds(scripted);
  EXPECT_NE(other.ads(), scripted);
  EXPECT_NE(dynamic_cast<desktop::HouseKit*>(other.ads().get()), nullptr);
  EXPECT_EQ(services_.ads(), scripted);
}

TEST_F(KitSelection, ScriptedLoadsAnswerInOrderOnTheQueue) {
  auto scripted = std::make_shared<ScriptedKit>();
  // The first load takes the error and the second takes the empty entry, which stands for success.
  scripted->rewardedAnswers = {AdError{2, "no network"}, std::nullopt};
  services_.setAds(scripted);
  auto first = std::make_shared<LoadOutcome>();
  auto second = std::make_shared<LoadOutcome>();
  services_.ads()->loadRewardedInterstitial("unit-a", {}, outcomeOf<RewardedInterstitialAd>(first));
  services_.ads()->loadRewardedInterstitial("unit-b", {},
                                            outcomeOf<RewardedInterstitialAd>(second));
  EXPECT_FALSE(first->answered);
  mainthread::drain();
  ASSERT_TRUE(first->answered && second->answered);
  ASSERT_TRUE(first->error.has_value());
  EXPECT_EQ(first->error->message, "no network");
  EXPECT_FALSE(first->loaded);
  EXPECT_TRUE(second->loaded);
  // Both requests are recorded, but a failed load makes no advertisement: two unit ids, one
  // advertisement.
  EXPECT_EQ(scripted->rewardedUnitIds, (std::vector<std::string>{"unit-a", "unit-b"}));
  EXPECT_EQ(scripted->rewardedAds.size(), 1u);
}

TEST_F(KitSelection, ScriptedRewardedReportsTheAmountThenTheDismissal) {
  auto scripted = std::make_shared<ScriptedKit>();
  services_.setAds(scripted);
  // With no scripted answers the load succeeds, and the kit lists the advertisement during the
  // call itself. The test can take it from there without draining, and the load's own callback has
  // nothing to do.
  services_.ads()->loadRewardedInterstitial("unit", {}, [](auto, auto) {});
  ASSERT_EQ(scripted->rewardedAds.size(), 1u);
  auto& ad = *scripted->rewardedAds[0];
  auto r = record(ad);
  std::vector<std::string> order;
  // Has to be set before finish(), which copies the callback as it stands at that moment. The
  // onShown set by record() stays in place and counts the showing.
  ad.callbacks.onDismissed = [&] { order.push_back("dismissed"); };
  ad.show([&](const Reward& reward) {
    order.push_back("reward " + std::to_string(int(reward.amount)));
  });
  EXPECT_FALSE(ad.canShow());
  // An amount of 0 is still delivered, and before the dismissal.
  ad.finish(0);
  mainthread::drain();
  EXPECT_EQ(r->shown, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"reward 0", "dismissed"}));
}

}  // namespace
}  // namespace tivrel::ads::testing
