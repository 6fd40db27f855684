/*
 * Manages one banner strip as an engine object that is created at the first successful load and
 * reused by later ones. Visibility is remembered in hidden_ apart from the strip, so show and hide
 * also work before a load. Once destroyed, the view stays unusable and loads report failure.
 */
#include "platform/desktop/ads/house_banner.h"

#include "platform/desktop/ads/ad_layer.h"
#include "platform/desktop/ads/house_creatives.h"
#include "platform/engine/engine_core.h"
#include "platform/engine/ui/image.h"
#include "platform/log.h"

namespace tivrel::ads::desktop {
namespace {

// Layout units per density-independent point: the 1080-unit canvas is a 360-point phone.
constexpr float kUnitsPerPoint = 3;

}  // namespace

HouseBannerView::~HouseBannerView() { destroy(); }

void HouseBannerView::fail(AdError error) {
  log::warning("[Ads] banner not loaded: " + error.message);
  // Copies the callback instead of capturing the view, so the delivery does not depend on the view
  // still existing. loadAd reports success the same way.
  deliver([callback = onFailedToLoad, error] {
    if (callback) callback(error);
  });
}

Object* HouseBannerView::makeStrip() {
  Engine& engine = Engine::current();
  Object* strip = engine.createObject("BannerAd");
  // The same value anchors and pivots the strip, so it grows inward from its screen edge: 1 is the
  // top, 0 the bottom.
  const float edge = position_ == AdPosition::Top ? 1.0f : 0.0f;
  strip->rect().setAnchorMin({0, edge});
  strip->rect().setAnchorMax({1, edge});
  strip->rect().setPivot({0.5f, edge});
  // With anchors spanning the full width, a width delta of 0 means exactly that width; a height of
  // 50 points becomes 150 units.
  strip->rect().setSizeDelta({0, static_cast<float>(size_.height) * kUnitsPerPoint});
  strip->addComponent<Image>();
  strip->addComponent<AdLayer>(Layer::Banner);
  strip->keepAcrossScenes();
  // Applies a hide() that came before the strip existed.
  strip->setActive(!hidden_);
  return strip;
}

void HouseBannerView::loadAd(const AdRequest&) {
  if (destroyed_) return fail(houseError(kNotLoaded, "the banner view was destroyed"));
  if (!Engine::exists()) return fail(houseError(kNoScreen, "no screen to show the banner on"));
  if (auto error = checkCreative(kBannerCreative)) return fail(*error);
  if (!strip_) strip_ = Ref<Object>(makeStrip());
  strip_->getComponent<Image>()->setSprite(kBannerCreative);
  deliver([callback = onLoaded] {
    if (callback) callback();
  });
}

void HouseBannerView::show() {
  hidden_ = false;
  if (strip_) strip_->setActive(true);
}

void HouseBannerView::hide() {
  hidden_ = true;
  if (strip_) strip_->setActive(false);
}

void HouseBannerView::destroy() {
  destroyed_ = true;
  // The view may outlive the engine, and then there is no strip left to take down. Clearing the
  // reference afterwards makes a second call, such as the destructor's, harmless.
  if (strip_ && Engine::exists()) Engine::current().destroy(strip_.get());
  strip_ = nullptr;
}

}  // namespace tivrel::ads::desktop
