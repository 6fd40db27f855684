// One rewarded showing through the desktop house kit, headless: the program's default kit,
// its overlay, its countdown in game time and its close button.
#include "Scripts/AdsHandler.h"
#include "tests/ads/house_ads_fixture.h"

namespace tivrel::testing {
namespace {

struct HouseCase {
  const char* name;
  bool watchToTheEnd;
  int grants;
  // GoogleTest finds this by its name and prints the case by it in messages, rather than as raw
  // bytes.
  friend void PrintTo(const HouseCase& c, std::ostream* os) { *os << c.name; }
};

class HouseRewarded : public ads::testing::HouseAdsTest,
                      public ::testing::WithParamInterface<HouseCase> {
 protected:
  // The wrapper goes first, while the engine and its kit still stand; as a member of the derived
  // class it would otherwise outlive the base TearDown().
  void TearDown() override {
    ads_.reset();
    HouseAdsTest::TearDown();
  }
  // A failed assertion here leaves only this helper; the test itself goes on.
  void closeTheOverlay() {
    Object* close = engine_->findByName("AdCloseButton");
    ASSERT_NE(close, nullptr);
    clickOn(*close);
    frames();
  }

  std::unique_ptr<AdsHandler> ads_;
};

TEST_P(HouseRewarded, TheDefaultKitGrantsOnlyAWatchedAdvertisement) {
  // Held for the whole test, so the plain pointer taken from it below stays valid.
  const std::shared_ptr<ads::Kit> kit = engine_->services().ads();
  auto* house = dynamic_cast<ads::desktop::HouseKit*>(kit.get());
  ASSERT_NE(house, nullptr) << "the program's default kit";
  const int countdownFrames = static_cast<int>(house->countdownSeconds() / kFrameStep);
  ads_ = std::make_unique<AdsHandler>(kit);
  frames();
  int grants = 0;
  ads_->ShowRewardedInterstitialAd([&] { ++grants; });
  frames();
  ASSERT_NE(engine_->findByName("RewardedAd"), nullptr);
  if (GetParam().watchToTheEnd) frames(countdownFrames + 2);
  closeTheOverlay();
  // After an early close this wait gives a late grant time to appear; after a watched showing it
  // would reveal a second one.
  frames(countdownFrames + 2);
  EXPECT_EQ(engine_->findByName("RewardedAd"), nullptr);
  EXPECT_EQ(grants, GetParam().grants);

  // Only an advertisement loaded in advance can be on screen this soon. The showing also goes
  // without a callback, which the wrapper has to accept.
  ads_->ShowRewardedInterstitialAd(nullptr);
  frames();
  EXPECT_NE(engine_->findByName("RewardedAd"), nullptr)
      << "the next advertisement was loaded at the show";
}

INSTANTIATE_TEST_SUITE_P(Showings, HouseRewarded,
                         ::testing::Values(HouseCase{"WatchedToTheEnd", true, 1},
                                           HouseCase{"ClosedEarly", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
