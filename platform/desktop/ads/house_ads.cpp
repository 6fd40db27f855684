/*
 * Runs the single showing of a full-screen advertisement and reports its course through callbacks.
 * Both kinds pass themselves to HouseShowing::present, which either reports a refusal or builds
 * the overlay and ties its events to the callbacks. All notifications go through deliver, and the
 * rewarded kind adds its reward on top of the watched and closed events.
 */
#include "platform/desktop/ads/house_ads.h"

#include "platform/desktop/ads/house_creatives.h"
#include "platform/log.h"

namespace tivrel::ads::desktop {
namespace {

// The reward of a watched house advertisement.
constexpr double kRewardAmount = 1;

void reportFailure(const std::shared_ptr<FullScreenAd>& ad, AdError error) {
  deliver([ad, error] {
    if (ad->callbacks.onFailedToShow) ad->callbacks.onFailedToShow(error);
  });
}

}  // namespace

void HouseShowing::present(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onWatched,
                           std::function<void(bool watched)> onClosed) {
  if (!canShow())
    return reportFailure(
        ad, houseError(kNotLoaded, "the advertisement was already shown or destroyed"));
  if (!Engine::exists())
    return reportFailure(ad, houseError(kNoScreen, "no screen to show the advertisement on"));
  if (overlayOnScreen())
    return reportFailure(ad, houseError(kAnotherAdShowing, "another advertisement is on screen"));
  // Set only after the checks pass, so an attempt refused for lack of a screen or because of
  // another overlay does not use up the advertisement.
  shown_ = true;
  OverlayEvents events;
  events.onWatched = [onWatched = std::move(onWatched)] {
    if (onWatched) deliver(onWatched);
  };
  // Holding ad here keeps it alive as long as the overlay keeps its events, even if the caller
  // lets go of it.
  events.onClosed = [ad, onClosed = std::move(onClosed)](bool watched) {
    deliver([ad, onClosed, watched] {
      // Runs before onDismissed, so a reward of 0 is known by the time the dismissal is reported.
      if (onClosed) onClosed(watched);
      if (ad->callbacks.onDismissed) ad->callbacks.onDismissed();
    });
  };
  buildOverlay(Engine::current(), look_, std::move(events));
  log::info("[Ads] showing the house advertisement \"" + look_.name + "\"");
  deliver([ad] {
    if (ad->callbacks.onShown) ad->callbacks.onShown();
  });
}

void HouseRewardedAd::show(std::function<void(const Reward&)> onReward) {
  auto grant = [onReward](double amount) {
    if (onReward) onReward(Reward{"reward", amount});
  };
  showing_.present(
      shared_from_this(), [grant] { grant(kRewardAmount); },
      [grant](bool watched) {
        // A watched advertisement was already rewarded through the first callback; granting here
        // too would report a second reward.
        if (!watched) grant(0);
      });
}

void HouseInterstitialAd::show() { showing_.present(shared_from_this(), nullptr, nullptr); }

}  // namespace tivrel::ads::desktop
