// Creating the wrapper and loading in advance: the kit is started, both full-screen kinds are
// loaded for their own units, and a failed load is logged and left empty until a show asks.
#include <regex>
#include <set>

#include "tests/adshandler/ads_handler_fixture.h"

namespace tivrel::testing {
namespace {

using ads::AdError;

TEST_F(AdsHandlerTest, CreationStartsTheKitAndLoadsBothKindsWithoutWaitingForIt) {
  // Built directly because create() would drain the queue and clear the timeline. Checking before
  // the drain proves the order: the kit's completion callback is still queued, yet both loads have
  // been asked for.
  handler_ = std::make_unique<AdsHandler>(kit_);
  EXPECT_EQ(kit_->initializations, 1);
  EXPECT_EQ(timeline_, (Timeline{"load rewarded", "load interstitial"}))
      << "asked before the kit is ready";
  mainthread::drain();
  ASSERT_EQ(kit_->rewardedAds.size(), 1u);
  ASSERT_EQ(kit_->interstitialAds.size(), 1u);
  // A loaded advertisement is kept for a later show, not released.
  EXPECT_FALSE(kit_->rewardedAds[0]->destroyed);
  EXPECT_FALSE(kit_->interstitialAds[0]->destroyed);
}

TEST_F(AdsHandlerTest, EachKindHasItsOwnUnitUnderOnePublisher) {
  AdsHandler& ads = create();
  ads.ShowBanner();
  ASSERT_EQ(kit_->rewardedUnitIds.size(), 1u);
  ASSERT_EQ(kit_->interstitialUnitIds.size(), 1u);
  ASSERT_EQ(kit_->bannerViews.size(), 1u);
  const std::string units[] = {kit_->rewardedUnitIds[0], kit_->interstitialUnitIds[0],
                               kit_->bannerViews[0]->unitId};
  // The whole id must match: "pub-", sixteen digits, a slash and ten digits. The first group goes
  // into the publisher set and the second into the unit set, so three ids must leave one publisher
  // and three different units.
  const std::regex format("pub-([0-9]{16})/([0-9]{10})");
  std::set<std::string> publishers, unitNumbers;
  for (const auto& unit : units) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(unit, m, format)) << unit;
    publishers.insert(m[1]);
    unitNumbers.insert(m[2]);
  }
  EXPECT_EQ(publishers.size(), 1u);
  EXPECT_EQ(unitNumbers.size(), 3u);
}

TEST_F(AdsHandlerTest, WithoutANetworkBothLoadsFailWithTheirLinesAndARewardedShowLoadsAgain) {
  // Two errors for the rewarded kind, one for the load at creation and one for the load its show
  // request starts. The interstitial needs only one, since its show request doesn't load; if it
  // did, a "load interstitial" line would break the expected timeline.
  kit_->rewardedAnswers = {AdError{2, "no network"}, AdError{2, "no network"}};
  kit_->interstitialAnswers = {AdError{2, "no network"}};
  handler_ = std::make_unique<AdsHandler>(kit_);
  mainthread::drain();
  EXPECT_EQ(timeline_,
            (Timeline{"load rewarded", "load interstitial",
                      "error: Rewarded ad failed to load an ad with error : no network",
                      "error: Interstitial ad failed to load an ad with error : no network"}));
  timeline_.clear();

  EXPECT_EQ(handler_->ShowRewardedInterstitialAd(callback("granted")), nullptr);
  handler_->ShowInterstitialAd(callback("success"), nullptr);
  mainthread::drain();
  // The first four entries are written during the two show calls. The load error comes last
  // because its answer waits in the queue until the drain. "granted" must not appear at all.
  EXPECT_EQ(timeline_,
            (Timeline{"error: Rewarded failed", "load rewarded", "success",
                      "error: Interstitial ad is not ready yet.",
                      "error: Rewarded ad failed to load an ad with error : no network"}))
      << "the rewarded kind loads again at its show request, the interstitial does not";
}

// Answers every full-screen load with neither an advertisement nor an error.
class EmptyAnswerKit : public ads::testing::ScriptedKit {
 public:
  // These overrides call neither the recording nor the scripted kit, so the timeline of a test
  // using them holds only log lines and callbacks, without "load" entries.
  void loadRewardedInterstitial(const std::string&, const ads::AdRequest&,
                                ads::LoadCallback<ads::RewardedInterstitialAd> onLoad) override {
    mainthread::post([onLoad] { onLoad(nullptr, std::nullopt); });
  }
  void loadInterstitial(const std::string&, const ads::AdRequest&,
                        ads::LoadCallback<ads::InterstitialAd> onLoad) override {
    mainthread::post([onLoad] { onLoad(nullptr, std::nullopt); });
  }
};

TEST_F(AdsHandlerTest, AnAnswerWithoutAdvertisementOrErrorLogsTheLineWithNothingAfterIt) {
  handler_ = std::make_unique<AdsHandler>(std::make_shared<EmptyAnswerKit>());
  mainthread::drain();
  // The text ends with the space after the colon: with no error to read a message from, the
  // wrapper must still log the line and must not touch the missing value.
  EXPECT_EQ(timeline_, (Timeline{"error: Rewarded ad failed to load an ad with error : ",
                                 "error: Interstitial ad failed to load an ad with error : "}));
  // The empty answer left nothing to show, so the request is refused within the call and no drain
  // is needed before the checks.
  handler_->ShowRewardedInterstitialAd(callback("granted"));
  EXPECT_EQ(count("error: Rewarded failed"), 1);
  EXPECT_EQ(count("granted"), 0);
}

TEST_F(AdsHandlerTest, AnswersArrivingAfterTheWrapperIsGoneReleaseTheAdvertisementsSilently) {
  // Makes the two late answers differ: the rewarded load brings an advertisement and the
  // interstitial load an error.
  kit_->interstitialAnswers = {AdError{2, "no network"}};
  handler_ = std::make_unique<AdsHandler>(kit_);
  // Both answers are still queued when the wrapper goes, so their callbacks must cope without it.
  handler_.reset();
  timeline_.clear();
  mainthread::drain();
  ASSERT_EQ(kit_->rewardedAds.size(), 1u);
  // Nobody is left to keep the advertisement, so the late answer itself has to destroy it.
  EXPECT_TRUE(kit_->rewardedAds[0]->destroyed);
  // front() is evaluated only when the check fails, and then the timeline has an entry to show.
  EXPECT_TRUE(timeline_.empty()) << timeline_.front();
}

}  // namespace
}  // namespace tivrel::testing
