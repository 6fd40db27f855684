#pragma once
// A scripted advertising kit for tests: there is no advertising network on this machine.
// Each load takes the next scripted answer (loaded when none is left); the test then plays
// the player's part on the advertisement it holds. Callbacks go through the main-thread
// queue, as the platform kit's do.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"

namespace tivrel::ads::testing {

/// What a scripted full-screen advertisement records and lets a test do.
class ScriptedShowing {
 public:
  /// False makes canShow() false while the advertisement is loaded.
  bool ready = true;
  /// Set by show().
  bool shown = false;
  /// Set by destroy().
  bool destroyed = false;
};

class ScriptedRewardedAd : public RewardedInterstitialAd, public ScriptedShowing {
 public:
  bool canShow() const override { return ready && !shown && !destroyed; }
  void destroy() override { destroyed = true; }
  /// Records the showing and reports it shown.
  void show(std::function<void(const Reward&)> onReward) override;
  /// The player finished: this reward, then the dismissal.
  void finish(double amount);
  /// The showing failed with this error.
  void failToShow(AdError error);

 private:
  std::function<void(const Reward&)> onReward_;
};

class ScriptedInterstitialAd : public InterstitialAd, public ScriptedShowing {
 public:
  bool canShow() const override { return ready && !shown && !destroyed; }
  void destroy() override { destroyed = true; }
  /// Records the showing and reports it shown.
  void show() override;
  /// The player closed it.
  void close();
  /// The showing failed with this error.
  void failToShow(AdError error);
};

class ScriptedBannerView : public BannerView {
 public:
  /// Counts the load and answers it (with failWith when set).
  void loadAd(const AdRequest& request) override;
  void show() override { hidden = false; }
  void hide() override { hidden = true; }
  void destroy() override { destroyed = true; }
  /// The error the next loads answer with; none: they succeed.
  std::optional<AdError> failWith;
  int loads = 0;
  bool hidden = false;
  bool destroyed = false;
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
};

class ScriptedKit : public Kit {
 public:
  void initialize(std::function<void()> onDone) override;
  void loadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                LoadCallback<RewardedInterstitialAd> onLoad) override;
  void loadInterstitial(const std::string& unitId, const AdRequest& request,
                        LoadCallback<InterstitialAd> onLoad) override;
  std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                               AdPosition position) override;

  /// Answers of the next loads: an error, or none for a loaded advertisement.
  std::deque<std::optional<AdError>> rewardedAnswers;
  std::deque<std::optional<AdError>> interstitialAnswers;
  /// What was asked for, in order.
  int initializations = 0;
  std::vector<std::string> rewardedUnitIds;
  std::vector<std::string> interstitialUnitIds;
  /// The advertisements handed out, in order.
  std::vector<std::shared_ptr<ScriptedRewardedAd>> rewardedAds;
  std::vector<std::shared_ptr<ScriptedInterstitialAd>> interstitialAds;
  std::vector<std::shared_ptr<ScriptedBannerView>> bannerViews;
};

}  // namespace tivrel::ads::testing
