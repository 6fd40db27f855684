// The banner: one view at the bottom of the screen, made on the first request and kept, with a
// fresh banner loaded into it on every request.
#include "tests/adshandler/ads_handler_fixture.h"

namespace tivrel::testing {
namespace {

TEST_F(AdsHandlerTest, ThreeBannerRequestsMakeOneBottomViewAndThreeLoads) {
  AdsHandler& ads = create();
  EXPECT_TRUE(kit_->bannerViews.empty()) << "no view before the first request";
  for (int i = 0; i < 3; ++i) ads.ShowBanner();
  ASSERT_EQ(kit_->bannerViews.size(), 1u);
  const auto& view = *kit_->bannerViews[0];
  EXPECT_EQ(view.loads, 3);
  EXPECT_EQ(view.position, ads::AdPosition::Bottom);
  EXPECT_EQ(view.size.width, ads::AdSize::banner().width);
  EXPECT_EQ(view.size.height, ads::AdSize::banner().height);
  EXPECT_FALSE(view.hidden);
  EXPECT_FALSE(view.destroyed);
}

TEST_F(AdsHandlerTest, ANewBannerViewTakesTheOldOneDownAndReceivesTheNextLoads) {
  AdsHandler& ads = create();
  ads.ShowBanner();
  ads.CreateBannerView();
  ads.ShowBanner();
  ASSERT_EQ(kit_->bannerViews.size(), 2u);
  EXPECT_TRUE(kit_->bannerViews[0]->destroyed);
  EXPECT_EQ(kit_->bannerViews[0]->loads, 1);
  EXPECT_FALSE(kit_->bannerViews[1]->destroyed);
  EXPECT_EQ(kit_->bannerViews[1]->loads, 1);
  EXPECT_EQ(kit_->bannerViews[1]->unitId, kit_->bannerViews[0]->unitId);
}

}  // namespace
}  // namespace tivrel::testing
