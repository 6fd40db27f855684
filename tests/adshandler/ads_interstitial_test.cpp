// The interstitial: shown when loaded, reloaded when it closes or fails to open, and never
// blocking the caller: a missing or failing advertisement runs the failure callback, or the
// success callback when no failure callback is given.
#include "tests/adshandler/ads_handler_fixture.h"

namespace tivrel::testing {
namespace {

using ads::AdError;

/// What happens to the interstitial the wrapper asks to show.
enum class Outcome { NotLoaded, Closed, FailsToOpen };

struct InterstitialCase {
  const char* name;
  Outcome outcome;
  bool withSuccess;
  bool withFailure;
  // The whole timeline from the show request to the end of the drain, so an extra line or reload
  // fails the case as much as a missing one.
  Timeline expected;
  friend void PrintTo(const InterstitialCase& c, std::ostream* os) { *os << c.name; }
};

// The "error: " prefix is added by the fixture's log sink; the rest must match the logged line
// exactly.
const char* const kNotReady = "error: Interstitial ad is not ready yet.";
const char* const kOpenFailed =
    "error: Interstitial ad failed to open full screen content with error : busy";

// With nothing loaded, the callback runs before the error line and no reload follows. After a
// failure to open, the error comes first, then the reload, then the callback. The failure callback
// wins when both are given: FailsToOpenBoth expects "failure" and no "success", while
// FailsToOpenSuccessOnly falls back to "success".
const InterstitialCase kCases[] = {
    {"NotLoadedSuccessOnly", Outcome::NotLoaded, true, false, {"success", kNotReady}},
    {"NotLoadedBoth", Outcome::NotLoaded, true, true, {"failure", kNotReady}},
    {"NotLoadedNeither", Outcome::NotLoaded, false, false, {kNotReady}},
    {"ClosedBoth", Outcome::Closed, true, true, {"load interstitial", "success"}},
    {"ClosedNeither", Outcome::Closed, false, false, {"load interstitial"}},
    {"FailsToOpenBoth",
     Outcome::FailsToOpen,
     true,
     true,
     {kOpenFailed, "load interstitial", "failure"}},
    {"FailsToOpenSuccessOnly",
     Outcome::FailsToOpen,
     true,
     false,
     {kOpenFailed, "load interstitial", "success"}},
    {"FailsToOpenFailureOnly",
     Outcome::FailsToOpen,
     false,
     true,
     {kOpenFailed, "load interstitial", "failure"}},
};

class InterstitialShow : public AdsHandlerTest,
                         public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialShow, CallbacksReloadsAndLinesComeInOrder) {
  const InterstitialCase& c = GetParam();
  // Scripted before create(), which makes the wrapper load and drains the answers. The single
  // error is used up there.
  if (c.outcome == Outcome::NotLoaded) kit_->interstitialAnswers = {AdError{2, "no network"}};
  AdsHandler& ads = create();
  auto shown = ads.ShowInterstitialAd(c.withSuccess ? callback("success") : nullptr,
                                      c.withFailure ? callback("failure") : nullptr);
  if (c.outcome == Outcome::NotLoaded) {
    EXPECT_EQ(shown, nullptr);
  } else {
    ASSERT_EQ(kit_->interstitialAds.size(), 1u);
    auto& ad = *kit_->interstitialAds[0];
    EXPECT_EQ(shown.get(), &ad) << "the field keeps the ad while it is on screen";
    EXPECT_TRUE(ad.shown);
    EXPECT_FALSE(ad.destroyed);
    // The kit's report that the advertisement was shown is still queued here, and neither callback
    // may run on the strength of show() alone.
    EXPECT_TRUE(timeline_.empty()) << "nothing happens before the ad closes or fails";
    if (c.outcome == Outcome::Closed)
      ad.close();
    else
      ad.failToShow(AdError{3, "busy"});
  }
  // This drain has to deliver the close or failure and also the answer to the reload it sets off,
  // or the new advertisement would not be ready for the second show below.
  mainthread::drain();
  EXPECT_EQ(timeline_, c.expected);
  if (c.outcome != Outcome::NotLoaded) {
    EXPECT_TRUE(kit_->interstitialAds[0]->destroyed);
    // The first advertisement is spent and destroyed, and the second is its replacement from the
    // reload.
    ASSERT_EQ(kit_->interstitialAds.size(), 2u);
    EXPECT_EQ(ads.ShowInterstitialAd(nullptr, nullptr).get(), kit_->interstitialAds[1].get())
        << "the reloaded ad is shown next";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InterstitialShow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
