#pragma once
// The advertising kit: rewarded interstitial, interstitial and banner advertisements loaded
// for a unit identifier. Every callback of the kit (loads, full-screen content, rewards, the
// banner's loads) is delivered on the main thread, never from inside the call that caused it,
// so callers may load scenes and change the board from them.
//
// A full-screen advertisement is loaded once and shown at most once. Destroying one that is on
// screen releases it without taking it down: its reward and closing callbacks still arrive.
// A rewarded advertisement reports exactly one reward per showing: its full amount when it was
// watched to the end, an amount of 0 when it was closed before; a caller grants only amounts
// greater than 0.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tivrel::ads {

/// Why a load or a showing failed.
struct AdError {
  /// The kit's error code.
  int code = 0;
  /// A readable reason.
  std::string message;
};

/// The targeting of one load; the default request asks for any advertisement.
struct AdRequest {};

/// What a rewarded advertisement grants.
struct Reward {
  /// What is granted ("reward" unless the kit names it).
  std::string type;
  /// How much; 0 grants nothing.
  double amount = 0;
};

/// The events of an advertisement's full-screen content; each may be left empty.
struct FullScreenContentCallbacks {
  /// The content covers the screen.
  std::function<void()> onShown;
  /// The player closed the content.
  std::function<void()> onDismissed;
  /// The content could not be shown.
  std::function<void(const AdError&)> onFailedToShow;
};

/// A loaded advertisement that covers the whole screen while shown.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// True while the advertisement is loaded, not destroyed and not yet shown.
  virtual bool canShow() const = 0;
  /// Releases the advertisement; one on screen stays until it is closed.
  virtual void destroy() = 0;
  /// The full-screen content events, read when they happen.
  FullScreenContentCallbacks callbacks;
};

/// A full-screen advertisement that grants a reward.
class RewardedInterstitialAd : public FullScreenAd {
 public:
  /// Shows the advertisement; onReward receives the one reward of this showing.
  virtual void show(std::function<void(const Reward&)> onReward) = 0;
};

/// A full-screen advertisement without a reward.
class InterstitialAd : public FullScreenAd {
 public:
  /// Shows the advertisement.
  virtual void show() = 0;
};

/// A banner's size in density-independent points.
struct AdSize {
  int width = 320;
  int height = 50;
  /// The kit's standard banner size, 320 x 50.
  static AdSize banner() { return {}; }
};

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

/// A strip that shows banner advertisements, loaded into it one after another.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Loads a fresh banner into the view and shows it.
  virtual void loadAd(const AdRequest& request) = 0;
  /// Shows the view again after hide().
  virtual void show() = 0;
  /// Hides the view, keeping its banner.
  virtual void hide() = 0;
  /// Takes the view down for good.
  virtual void destroy() = 0;
  /// A banner arrived.
  std::function<void()> onLoaded;
  /// A banner could not be loaded.
  std::function<void(const AdError&)> onFailedToLoad;
};

/// The answer to a load: the advertisement, or none with the error (which may be absent).
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

/// The advertising kit.
class Kit {
 public:
  virtual ~Kit() = default;
  /// Starts the kit; onDone runs once it is ready. Loads need not wait for it.
  virtual void initialize(std::function<void()> onDone) = 0;
  /// Loads a rewarded interstitial for a unit identifier.
  virtual void loadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                        LoadCallback<RewardedInterstitialAd> onLoad) = 0;
  /// Loads an interstitial for a unit identifier.
  virtual void loadInterstitial(const std::string& unitId, const AdRequest& request,
                                LoadCallback<InterstitialAd> onLoad) = 0;
  /// Makes a banner view for a unit identifier, a size and a position; it shows nothing
  /// until a banner is loaded into it.
  virtual std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
};

/// A new kit of the platform's own; a component reaches the kit in use through its engine's
/// services (Services::ads), which make one of these unless another was set.
std::shared_ptr<Kit> platformKit();

}  // namespace tivrel::ads
