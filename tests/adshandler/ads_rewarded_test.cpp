// The rewarded interstitial: shown when loaded and ready, granting only rewards above 0, and
// replaced by a new load right after every show request.
#include "tests/adshandler/ads_handler_fixture.h"

namespace tivrel::testing {
namespace {

// One reward amount and the number of callback runs it must lead to. GoogleTest finds PrintTo
// through the argument's namespace, so a failing case is reported by its name instead of a dump of
// the struct's bytes.
struct RewardCase {
  const char* name;
  double amount;
  int grants;
  friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
};

class RewardAmount : public AdsHandlerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardAmount, TheCallbackRunsOnlyForARewardAboveZero) {
  AdsHandler& ads = create();
  ads.ShowRewardedInterstitialAd(callback("granted"));
  ASSERT_TRUE(kit_->rewardedAds[0]->shown);
  EXPECT_EQ(count("granted"), 0) << "nothing before the player's part";
  kit_->rewardedAds[0]->finish(GetParam().amount);
  // The count is read after the drain, so a grant posted to the main-thread queue is included. For
  // the two cases without a grant this matters most: 0 must still hold once nothing is waiting.
  mainthread::drain();
  EXPECT_EQ(count("granted"), GetParam().grants);
  EXPECT_EQ(count("error: Rewarded failed"), 0);
}

// Fraction and ClosedEarly pin the limit: 0.5 grants once just as 1 does, while 0 grants nothing,
// so the amount must be strictly above 0 and is not rounded first.
INSTANTIATE_TEST_SUITE_P(Amounts, RewardAmount,
                         ::testing::Values(RewardCase{"Watched", 1, 1},
                                           RewardCase{"Fraction", 0.5, 1},
                                           RewardCase{"ClosedEarly", 0, 0},
                                           RewardCase{"Negative", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsHandlerTest, AShowHandsTheAdToTheKitThenDestroysItAndLoadsTheNextAtOnce) {
  AdsHandler& ads = create();
  // Taken out of the list before the show, since the replacement ad is added to that list later
  // and the checks below still need the first one.
  auto shownAd = kit_->rewardedAds[0];
  EXPECT_EQ(ads.ShowRewardedInterstitialAd(callback("granted")), nullptr) << "the field is cleared";
  EXPECT_TRUE(shownAd->shown);
  EXPECT_TRUE(shownAd->destroyed);
  // Checked before any drain: the replacement load is requested inside the show call itself. The
  // load made by create() is not part of this timeline.
  EXPECT_EQ(timeline_, Timeline{"load rewarded"});
  mainthread::drain();
  ASSERT_EQ(kit_->rewardedAds.size(), 2u);
  shownAd->finish(1);
  mainthread::drain();
  EXPECT_EQ(count("granted"), 1) << "a destroyed ad on screen still grants its reward";

  ads.ShowRewardedInterstitialAd(nullptr);
  EXPECT_TRUE(kit_->rewardedAds[1]->shown) << "the next show uses the new ad";
  kit_->rewardedAds[1]->finish(1);
  mainthread::drain();
  EXPECT_EQ(count("granted"), 1) << "no callback given, nothing granted to anyone";
}

TEST_F(AdsHandlerTest, TheSecondOfTwoQuickShowsFindsNothingLoaded) {
  AdsHandler& ads = create();
  ads.ShowRewardedInterstitialAd(callback("first"));
  ads.ShowRewardedInterstitialAd(callback("second"));
  // No drain runs between the two shows, so the load started by the first has not delivered an ad
  // when the second looks for one. The second therefore reports the error and requests a load of
  // its own.
  EXPECT_EQ(timeline_, (Timeline{"load rewarded", "error: Rewarded failed", "load rewarded"}));
  kit_->rewardedAds[0]->finish(1);
  mainthread::drain();
  EXPECT_EQ(count("first"), 1);
  EXPECT_EQ(count("second"), 0);
}

TEST_F(AdsHandlerTest, AnAdTheKitWillNotShowFailsAndIsReplaced) {
  AdsHandler& ads = create();
  // The ad is loaded but refuses to show, which must end like having no ad: the error comes first,
  // then the replacement load, and the refused ad is destroyed.
  kit_->rewardedAds[0]->ready = false;
  ads.ShowRewardedInterstitialAd(callback("granted"));
  EXPECT_FALSE(kit_->rewardedAds[0]->shown);
  EXPECT_TRUE(kit_->rewardedAds[0]->destroyed);
  EXPECT_EQ(timeline_, (Timeline{"error: Rewarded failed", "load rewarded"}));
  mainthread::drain();
  EXPECT_EQ(count("granted"), 0);
  ASSERT_EQ(kit_->rewardedAds.size(), 2u);
  EXPECT_FALSE(kit_->rewardedAds[1]->destroyed) << "the new ad is held for the next try";
}

}  // namespace
}  // namespace tivrel::testing
