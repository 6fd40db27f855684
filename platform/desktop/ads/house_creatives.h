#pragma once
// The house advertisements' creatives, their error codes, and how their callbacks reach the
// main thread.
#include <functional>
#include <optional>
#include <string>

#include "platform/ads.h"

namespace tivrel::ads::desktop {

/// Sprite paths of the creatives.
inline constexpr const char* kRewardedCreative = "Images/Ads/rewarded";
inline constexpr const char* kInterstitialCreative = "Images/Ads/interstitial";
inline constexpr const char* kBannerCreative = "Images/Ads/banner";

/// Error codes of the house kit.
enum ErrorCode {
  kNoScreen = 1,          ///< no engine to draw the advertisement in
  kCreativeMissing = 3,   ///< the creative cannot be read
  kNotLoaded = 4,         ///< shown after being shown or destroyed
  kAnotherAdShowing = 5,  ///< a full-screen advertisement is already on screen
};

/// An error of the house kit.
AdError houseError(ErrorCode code, std::string message);
/// The error of a creative that cannot be read; none when it can.
std::optional<AdError> checkCreative(const std::string& sprite);
/// Runs a kit callback on the main thread at the next drain of its queue.
void deliver(std::function<void()> callback);

}  // namespace tivrel::ads::desktop
