#pragma once
// The advertising wrapper the shell owns: keeps one rewarded interstitial and one interstitial
// loaded in advance, shows them, reports a granted reward through a callback, and shows a
// banner at the bottom of the screen. A plain object, not a scene component; it works through
// the advertising kit it is given (the engine's, Services::ads).
#include <functional>
#include <memory>
#include <string>

#include "platform/ads.h"

namespace tivrel {

class AdsHandler {
 public:
  /// Sets the unit identifiers, starts the kit and begins loading both full-screen
  /// advertisements (the loads do not wait for the kit to be ready).
  explicit AdsHandler(std::shared_ptr<ads::Kit> kit);
  AdsHandler(const AdsHandler&) = delete;
  AdsHandler& operator=(const AdsHandler&) = delete;

  /// Drops the held rewarded interstitial (destroyed through the kit) and asks for a new one.
  void LoadRewardedInterstitialAd();
  /// Drops the held interstitial (destroyed through the kit) and asks for a new one.
  void LoadInterstitialAd();
  /// Shows the held rewarded interstitial when it can be shown; `callbackSuccess` (may be
  /// empty) runs only for a reward greater than 0. Always starts the next load at once.
  /// Returns the rewarded-interstitial field after the call.
  std::shared_ptr<ads::RewardedInterstitialAd> ShowRewardedInterstitialAd(
      std::function<void()> callbackSuccess);
  /// Shows the held interstitial when it can be shown; otherwise runs `callbackFailure`, or
  /// `callbackSuccess` when there is no failure callback. Returns the interstitial field.
  std::shared_ptr<ads::InterstitialAd> ShowInterstitialAd(std::function<void()> callbackSuccess,
                                                          std::function<void()> callbackFailure);
  /// Loads a fresh banner into the banner view, creating the view on the first call.
  void ShowBanner();
  /// Replaces the banner view with a new standard-size view at the bottom of the screen.
  void CreateBannerView();

 private:
  /// Reloads after the interstitial closes or fails to open, then runs the callbacks.
  void RegisterReloadHandler(ads::InterstitialAd& interstitialAd,
                             std::function<void()> callbackSuccess,
                             std::function<void()> callbackFailure);
  /// The answer to a load: stores a loaded advertisement in `field`, or logs `failureLine`
  /// followed by the error's text. An answer that arrives after the wrapper is gone releases
  /// the advertisement.
  template <class Ad>
  ads::LoadCallback<Ad> answerInto(std::shared_ptr<Ad> AdsHandler::*field, const char* failureLine);

  std::string _androidAdUnitIdRewardedInterstitial;
  std::string _appleAdUnitIdRewardedInterstitial;
  std::string _appleAdUnitIdInterstitial;
  std::shared_ptr<ads::BannerView> _bannerView;
  std::string _androidAdUnitId;
  std::string _appleAdUnitId;
  std::shared_ptr<ads::RewardedInterstitialAd> _rewardedAdInterstitial;
  std::shared_ptr<ads::InterstitialAd> _adInterstitial;
  std::shared_ptr<ads::Kit> kit_;
  /// Watched by the kit's callbacks, which may arrive after the wrapper was replaced.
  std::shared_ptr<AdsHandler*> self_;
};

}  // namespace tivrel
