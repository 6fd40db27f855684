/*
 * Answers load requests for full-screen advertisements and makes banners. A load checks the
 * creative at once, builds the ad object around its look when the check passes, and queues the
 * callback with the outcome. Banners skip that path: they are returned directly, with no creative
 * check here.
 */
#include "platform/desktop/ads/house_kit.h"

#include "platform/desktop/ads/house_ads.h"
#include "platform/desktop/ads/house_banner.h"
#include "platform/desktop/ads/house_creatives.h"
#include "platform/log.h"

namespace tivrel::ads::desktop {
namespace {

// Answers a load on the main thread: the ad when its creative can be read, else the error.
template <class Ad, class HouseAd>
void answerLoad(const std::string& unitId, OverlayLook look, LoadCallback<Ad> onLoad) {
  std::optional<AdError> error = checkCreative(look.creative);
  // Stays null on failure, so the callback receives either an ad or an error, not both.
  std::shared_ptr<Ad> ad;
  if (error)
    log::warning("[Ads] " + look.name + " for " + unitId + " not loaded: " + error->message);
  else
    ad = std::make_shared<HouseAd>(std::move(look));
  // Failures are queued like successes, so a caller can finish its own setup after the load call
  // before the answer arrives.
  deliver([onLoad = std::move(onLoad), ad, error] {
    if (onLoad) onLoad(ad, error);
  });
}

}  // namespace

void HouseKit::initialize(std::function<void()> onDone) {
  log::info("[Ads] house advertisements ready");
  deliver([onDone = std::move(onDone)] {
    if (onDone) onDone();
  });
}

void HouseKit::loadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                        LoadCallback<RewardedInterstitialAd> onLoad) {
  // The countdown is copied into the look here, so a later setCountdownSeconds does not reach this
  // ad.
  answerLoad<RewardedInterstitialAd, HouseRewardedAd>(
      unitId, {"RewardedAd", kRewardedCreative, countdownSeconds_}, std::move(onLoad));
}

void HouseKit::loadInterstitial(const std::string& unitId, const AdRequest&,
                                LoadCallback<InterstitialAd> onLoad) {
  answerLoad<InterstitialAd, HouseInterstitialAd>(
      unitId, {"InterstitialAd", kInterstitialCreative, countdownSeconds_}, std::move(onLoad));
}

std::shared_ptr<BannerView> HouseKit::createBannerView(const std::string&, AdSize size,
                                                       AdPosition position) {
  return std::make_shared<HouseBannerView>(size, position);
}

}  // namespace tivrel::ads::desktop
