#pragma once
// The house kit's full-screen advertisements: loaded with their creative, shown once as an
// overlay. A rewarded one reports a reward of 1 when its countdown ran out before it was
// closed, and of 0 when it was closed before.
#include <functional>
#include <memory>

#include "platform/ads.h"
#include "platform/desktop/ads/house_overlay.h"

namespace tivrel::ads::desktop {

/// The showing of one full-screen advertisement, shared by both kinds.
class HouseShowing {
 public:
  explicit HouseShowing(OverlayLook look) : look_(std::move(look)) {}
  /// Loaded, not destroyed, not yet shown.
  bool canShow() const { return !shown_ && !destroyed_; }
  /// Releases the advertisement; an overlay on screen stays.
  void destroy() { destroyed_ = true; }
  /// Shows the overlay, or reports why not through ad.callbacks. The ad is kept alive until
  /// the overlay closes; onWatched and onClosed come from the overlay.
  void present(const std::shared_ptr<FullScreenAd>& ad, std::function<void()> onWatched,
               std::function<void(bool watched)> onClosed);

 private:
  OverlayLook look_;
  bool shown_ = false;
  bool destroyed_ = false;
};

/// A rewarded interstitial of the house kit.
class HouseRewardedAd : public RewardedInterstitialAd,
                        public std::enable_shared_from_this<HouseRewardedAd> {
 public:
  explicit HouseRewardedAd(OverlayLook look) : showing_(std::move(look)) {}
  /// True until shown or destroyed.
  bool canShow() const override { return showing_.canShow(); }
  /// Releases the advertisement.
  void destroy() override { showing_.destroy(); }
  /// Shows the overlay; the reward comes at the countdown's end, or as 0 at an early close.
  void show(std::function<void(const Reward&)> onReward) override;

 private:
  HouseShowing showing_;
};

/// An interstitial of the house kit.
class HouseInterstitialAd : public InterstitialAd,
                            public std::enable_shared_from_this<HouseInterstitialAd> {
 public:
  explicit HouseInterstitialAd(OverlayLook look) : showing_(std::move(look)) {}
  /// True until shown or destroyed.
  bool canShow() const override { return showing_.canShow(); }
  /// Releases the advertisement.
  void destroy() override { showing_.destroy(); }
  /// Shows the overlay.
  void show() override;

 private:
  HouseShowing showing_;
};

}  // namespace tivrel::ads::desktop
