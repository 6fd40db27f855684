/*
 * Keeps two full-screen advertisements loaded ahead of use and shows them and a banner through one
 * shared kit. Each load first empties its field, and the kit's answer fills it later, so a null
 * field means that nothing is ready yet. The rewarded kind is reloaded right after every show
 * attempt, the other kind when its closing or failure event arrives. Callbacks handed to the kit
 * reach the wrapper through a weak pointer, so late ones find it gone instead of touching freed
 * memory.
 */
#include "Scripts/AdsHandler.h"

#include <optional>
#include <utility>

#include "platform/log.h"

namespace tivrel {
namespace {

// Deployment settings: one publisher number, one unit per format (and per phone platform).
constexpr const char* kRewardedInterstitialUnit = "pub-4718203956617342/1748203955";
constexpr const char* kAppleRewardedInterstitialUnit = "pub-4718203956617342/6630928147";
constexpr const char* kInterstitialUnit = "pub-4718203956617342/2059371846";
constexpr const char* kBannerUnit = "pub-4718203956617342/8391046275";
constexpr const char* kAppleBannerUnit = "pub-4718203956617342/5520817364";

constexpr const char* kRewardedLoadFailed = "Rewarded ad failed to load an ad with error : ";
constexpr const char* kInterstitialLoadFailed =
    "Interstitial ad failed to load an ad with error : ";
constexpr const char* kInterstitialOpenFailed =
    "Interstitial ad failed to open full screen content with error : ";

// Destroys a held advertisement through the kit and empties the field.
template <class Ad>
void release(std::shared_ptr<Ad>& held) {
  // Resetting only drops this reference, and a caller may still share the advertisement, so it is
  // destroyed explicitly first.
  if (held) held->destroy();
  held.reset();
}

void runIfGiven(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace

AdsHandler::AdsHandler(std::shared_ptr<ads::Kit> kit)
    : _androidAdUnitIdRewardedInterstitial(kRewardedInterstitialUnit),
      _appleAdUnitIdRewardedInterstitial(kAppleRewardedInterstitialUnit),
      _appleAdUnitIdInterstitial(kInterstitialUnit),
      _androidAdUnitId(kBannerUnit),
      _appleAdUnitId(kAppleBannerUnit),
      kit_(std::move(kit)),
      self_(std::make_shared<AdsHandler*>(this)) {
  // The member initialisers have already set `kit_` and `self_`, which both loads need. The kit
  // must not be null, as it is called unchecked.
  kit_->initialize([] {});
  LoadRewardedInterstitialAd();
  LoadInterstitialAd();
}

template <class Ad>
ads::LoadCallback<Ad> AdsHandler::answerInto(std::shared_ptr<Ad> AdsHandler::*field,
                                             const char* failureLine) {
  // `self_` is the only lasting strong reference, so `lock()` fails once the wrapper is destroyed.
  // `field` is a member pointer, which lets one answer serve both kinds of advertisement.
  return [self = std::weak_ptr<AdsHandler*>(self_), field, failureLine](
             std::shared_ptr<Ad> ad, std::optional<ads::AdError> error) {
    auto handler = self.lock();
    if (!handler) {
      if (ad) ad->destroy();
      return;
    }
    // A failed load leaves the field as it is, and nothing here retries. With neither an
    // advertisement nor an error, only the failure line is logged.
    if (!ad || error) {
      log::error(std::string(failureLine) + (error ? error->message : ""));
      return;
    }
    (*handler)->*field = std::move(ad);
  };
}

void AdsHandler::LoadRewardedInterstitialAd() {
  release(_rewardedAdInterstitial);
  kit_->loadRewardedInterstitial(
      _androidAdUnitIdRewardedInterstitial, ads::AdRequest{},
      answerInto(&AdsHandler::_rewardedAdInterstitial, kRewardedLoadFailed));
}

void AdsHandler::LoadInterstitialAd() {
  release(_adInterstitial);
  kit_->loadInterstitial(_appleAdUnitIdInterstitial, ads::AdRequest{},
                         answerInto(&AdsHandler::_adInterstitial, kInterstitialLoadFailed));
}

std::shared_ptr<ads::RewardedInterstitialAd> AdsHandler::ShowRewardedInterstitialAd(
    std::function<void()> callbackSuccess) {
  if (_rewardedAdInterstitial && _rewardedAdInterstitial->canShow()) {
    _rewardedAdInterstitial->show(
        [callbackSuccess = std::move(callbackSuccess)](const ads::Reward& reward) {
          // A reward of 0 runs nothing, a reward of 1 runs the callback.
          if (reward.amount > 0) runIfGiven(callbackSuccess);
        });
  } else {
    log::error("Rewarded failed");
  }
  // Runs after a failed attempt too, so a missing advertisement is requested again. The load
  // empties the field first, so the return value is null unless the kit answers before the load
  // call returns.
  LoadRewardedInterstitialAd();
  return _rewardedAdInterstitial;
}

std::shared_ptr<ads::InterstitialAd> AdsHandler::ShowInterstitialAd(
    std::function<void()> callbackSuccess, std::function<void()> callbackFailure) {
  if (_adInterstitial && _adInterstitial->canShow()) {
    // The handlers must be in place before `show()`, or an early event would find none and no
    // reload would follow.
    RegisterReloadHandler(*_adInterstitial, std::move(callbackSuccess), std::move(callbackFailure));
    _adInterstitial->show();
  } else {
    // Exactly one callback is chosen: with both given only the failure one runs, and with both
    // empty nothing happens.
    runIfGiven(callbackFailure ? callbackFailure : callbackSuccess);
    log::error("Interstitial ad is not ready yet.");
  }
  return _adInterstitial;
}

void AdsHandler::RegisterReloadHandler(ads::InterstitialAd& interstitialAd,
                                       std::function<void()> callbackSuccess,
                                       std::function<void()> callbackFailure) {
  // The reload below releases the advertisement that holds these handlers, so each handler
  // works on its own copies.
  std::weak_ptr<AdsHandler*> self = self_;
  interstitialAd.callbacks.onDismissed = [self, callbackSuccess] {
    const auto success = callbackSuccess;
    // The next load is requested before the callback runs. If the wrapper is gone, the reload is
    // skipped but the callback still runs.
    if (auto handler = self.lock()) (*handler)->LoadInterstitialAd();
    runIfGiven(success);
  };
  interstitialAd.callbacks.onFailedToShow = [self, callbackSuccess,
                                             callbackFailure](const ads::AdError& error) {
    const auto success = callbackSuccess;
    const auto failure = callbackFailure;
    log::error(kInterstitialOpenFailed + error.message);
    if (auto handler = self.lock()) (*handler)->LoadInterstitialAd();
    // At most one of these two lines has an effect: without a failure callback the success one
    // stands in, so the caller can still continue.
    if (!failure) runIfGiven(success);
    runIfGiven(failure);
  };
}

void AdsHandler::ShowBanner() {
  if (!_bannerView) CreateBannerView();
  // An existing view is reused and only given a new request. If creation failed the field is still
  // null, and the next call tries again.
  if (_bannerView) _bannerView->loadAd(ads::AdRequest{});
}

void AdsHandler::CreateBannerView() {
  // The old view is destroyed before its replacement is made. The new one has no advertisement
  // until `loadAd` is called on it.
  if (_bannerView) _bannerView->destroy();
  _bannerView =
      kit_->createBannerView(_androidAdUnitId, ads::AdSize::banner(), ads::AdPosition::Bottom);
  if (!_bannerView) log::error("[AdsHandler] the advertising kit made no banner view");
}

}  // namespace tivrel
