// Loading house advertisements: each kind loads when its creative can be read and fails with
// an error naming the creative otherwise; answers come through the main-thread queue.
#include <filesystem>
#include <functional>

#include "platform/desktop/ads/house_creatives.h"
#include "tests/ads/house_ad_records.h"
#include "tests/ads/house_ads_fixture.h"

namespace tivrel::ads::testing {
namespace {

// The text fields point at string literals or the creative constants of house_creatives.h, so a
// case can be copied freely. The load function starts one load and returns at once; its answer
// reaches the shared outcome later, when the test runs a frame.
struct LoadCase {
  const char* kind;
  const char* creative;
  /// The object the loaded kind draws, if it draws at load.
  const char* objectName;
  std::function<void(Kit&, const std::shared_ptr<LoadOutcome>&)> load;
};

void loadBanner(Kit& kit, const std::shared_ptr<LoadOutcome>& outcome) {
  auto view = kit.createBannerView("banner-unit", AdSize::banner(), AdPosition::Bottom);
  // The callbacks live in the view and the outcome holds the view, so a strong pointer here would
  // close a cycle and neither would ever be freed. If the outcome is already gone when the answer
  // comes, lock() gives null and the answer is dropped.
  std::weak_ptr<LoadOutcome> weak = outcome;
  view->onLoaded = [weak] {
    if (auto o = weak.lock()) o->answered = o->loaded = true;
  };
  view->onFailedToLoad = [weak](const AdError& e) {
    if (auto o = weak.lock()) o->answered = true, o->error = e;
  };
  // The local pointer ends with this function, so the outcome keeps the view alive while its
  // answer waits in the queue.
  outcome->held = view;
  view->loadAd({});
}

const LoadCase kLoadCases[] = {
    {"Rewarded", desktop::kRewardedCreative, "RewardedAd",
     [](Kit& kit, const std::shared_ptr<LoadOutcome>& o) {
       kit.loadRewardedInterstitial("rewarded-unit", {}, outcomeOf<RewardedInterstitialAd>(o));
     }},
    {"Interstitial", desktop::kInterstitialCreative, "InterstitialAd",
     [](Kit& kit, const std::shared_ptr<LoadOutcome>& o) {
       kit.loadInterstitial("interstitial-unit", {}, outcomeOf<InterstitialAd>(o));
     }},
    {"Banner", desktop::kBannerCreative, "BannerAd", loadBanner},
};

class HouseLoads : public HouseAdsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HouseLoads, LoadSucceedsWhenTheCreativeCanBeRead) {
  auto outcome = std::make_shared<LoadOutcome>();
  GetParam().load(kit_, outcome);
  EXPECT_FALSE(outcome->answered) << "answered inside the load call instead of on the queue";
  frames();
  ASSERT_TRUE(outcome->answered);
  EXPECT_TRUE(outcome->loaded);
  EXPECT_FALSE(outcome->error.has_value());
}

TEST_P(HouseLoads, LoadFailsNamingTheCreativeThatCannotBeRead) {
  // The file has to go before the load call, since the load is what must find it unreadable.
  std::filesystem::remove(spriteFile(GetParam().creative));
  auto outcome = std::make_shared<LoadOutcome>();
  GetParam().load(kit_, outcome);
  frames();
  ASSERT_TRUE(outcome->answered);
  EXPECT_FALSE(outcome->loaded);
  ASSERT_TRUE(outcome->error.has_value());
  EXPECT_EQ(outcome->error->code, desktop::kCreativeMissing);
  EXPECT_NE(outcome->error->message.find(GetParam().creative), std::string::npos)
      << outcome->error->message;
  // A failed load must leave nothing in the scene. This matters for the banner, which draws at
  // load; the full-screen kinds put up their object only when shown.
  EXPECT_EQ(engine_->findByName(GetParam().objectName), nullptr);
}

// The generator turns the kind into the test name's suffix, so kinds must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachKind, HouseLoads, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace tivrel::ads::testing
