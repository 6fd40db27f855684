#pragma once
// The desktop advertising kit: our own house advertisements, drawn by the engine. Loads
// succeed when the creative can be read and fail with an error that names it otherwise.
#include "platform/ads.h"

namespace tivrel::ads::desktop {

class HouseKit : public Kit {
 public:
  /// A kit whose full-screen advertisements count down this many seconds of game time.
  explicit HouseKit(double countdownSeconds = 5) : countdownSeconds_(countdownSeconds) {}
  /// Seconds of game time a full-screen advertisement counts down (for ads loaded later).
  double countdownSeconds() const { return countdownSeconds_; }
  void setCountdownSeconds(double seconds) { countdownSeconds_ = seconds; }

  /// Ready at once; onDone runs at the next drain of the main-thread queue.
  void initialize(std::function<void()> onDone) override;
  /// Loads the rewarded creative as an overlay named "RewardedAd".
  void loadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                LoadCallback<RewardedInterstitialAd> onLoad) override;
  /// Loads the interstitial creative as an overlay named "InterstitialAd".
  void loadInterstitial(const std::string& unitId, const AdRequest& request,
                        LoadCallback<InterstitialAd> onLoad) override;
  /// A strip named "BannerAd" at the top or the bottom of the screen.
  std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                               AdPosition position) override;

 private:
  double countdownSeconds_;
};

}  // namespace tivrel::ads::desktop
