// The house banner: a strip across the screen at the bottom (or top), over every scene, that
// hides, shows again and goes when destroyed.
#include "platform/engine/ui/screen.h"
#include "tests/ads/house_ads_fixture.h"

namespace tivrel::ads::testing {
namespace {

// One screen edge to test. The expected edge is a function because the strip's height is known
// only once it has been laid out.
struct PlacementCase {
  const char* name;
  AdPosition position;
  /// The strip's lower edge for a strip of this height, in screen pixels.
  std::function<float(float stripHeight)> expectedBottom;
};

// World y grows upwards from 0 at the bottom of the screen, so on a screen 1000 high a strip of 80
// at the top has its lower edge at 920.
const PlacementCase kPlacements[] = {
    {"Bottom", AdPosition::Bottom, [](float) { return 0.0f; }},
    {"Top", AdPosition::Top, [](float h) { return static_cast<float>(screen::height()) - h; }},
};

class BannerPlacement : public HouseAdsTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(BannerPlacement, BannerIsAStripAcrossTheScreenAtItsEdge) {
  auto view = kit_.createBannerView("banner-unit", AdSize::banner(), GetParam().position);
  int loads = 0;
  view->onLoaded = [&] { ++loads; };
  view->loadAd({});
  // A root created after the load would normally come last in drawing order; the strip must still
  // be the top root after a frame.
  engine_->createObject("AddedByTheSceneLater");
  frames();
  EXPECT_EQ(loads, 1);
  Object* strip = engine_->findByName("BannerAd");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(topRoot(), strip);
  // Corners 0 and 2 are opposite, lower left and upper right, so their differences give the
  // strip's size.
  const auto corners = strip->rect().worldCorners();
  const float height = corners[2].y - corners[0].y;
  EXPECT_GT(height, 0);
  EXPECT_LT(height, screen::height() / 4.0f);
  EXPECT_FLOAT_EQ(corners[0].x, 0);
  EXPECT_FLOAT_EQ(corners[2].x, static_cast<float>(screen::width()));
  EXPECT_FLOAT_EQ(corners[0].y, GetParam().expectedBottom(height));
}

// The case name becomes the end of the test's name, so it must be unique and hold only characters
// that the test framework accepts there.
INSTANTIATE_TEST_SUITE_P(Edges, BannerPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

using HouseBanner = HouseAdsTest;

// Follows one view through its whole life; each step starts from the state the previous one left,
// and a frame runs before each look at the scene.
TEST_F(HouseBanner, BannerHidesShowsAndGoesWhenDestroyed) {
  auto view = kit_.createBannerView("banner-unit", AdSize::banner(), AdPosition::Bottom);
  view->loadAd({});
  view->loadAd({});
  frames();
  ASSERT_NE(engine_->findByName("BannerAd"), nullptr);
  EXPECT_TRUE(engine_->findByName("BannerAd")->keptAcrossScenes());
  int strips = 0;
  // Counts over all roots, because findByName returns a single object and would not reveal a
  // second strip.
  for (Object* root : engine_->roots()) strips += root->name() == "BannerAd";
  EXPECT_EQ(strips, 1) << "every load goes into the same view";

  view->hide();
  frames();
  EXPECT_EQ(engine_->findByName("BannerAd"), nullptr);
  view->show();
  frames();
  EXPECT_NE(engine_->findByName("BannerAd"), nullptr);

  view->destroy();
  frames();
  EXPECT_EQ(engine_->findByName("BannerAd"), nullptr);
  std::optional<AdError> failure;
  // Set only after destroy(), so a recorded failure can come only from the load that follows.
  view->onFailedToLoad = [&](const AdError& e) { failure = e; };
  view->loadAd({});
  frames();
  EXPECT_TRUE(failure.has_value()) << "a destroyed view loads nothing";
  EXPECT_EQ(engine_->findByName("BannerAd"), nullptr);
}

}  // namespace
}  // namespace tivrel::ads::testing
