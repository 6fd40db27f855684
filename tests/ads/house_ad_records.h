#pragma once
// What the callbacks of a house advertisement reported, for the kit's tests.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ads.h"

namespace tivrel::ads::testing {

/// The callbacks of one full-screen advertisement's showing.
struct ShowRecord {
  int shown = 0;
  int dismissed = 0;
  std::vector<AdError> failures;
  std::vector<double> rewards;
};

/// Points an advertisement's full-screen callbacks at a record.
inline std::shared_ptr<ShowRecord> record(FullScreenAd& ad) {
  auto r = std::make_shared<ShowRecord>();
  ad.callbacks.onShown = [r] { ++r->shown; };
  ad.callbacks.onDismissed = [r] { ++r->dismissed; };
  ad.callbacks.onFailedToShow = [r](const AdError& e) { r->failures.push_back(e); };
  return r;
}

/// A reward callback that adds each amount to a record.
inline std::function<void(const Reward&)> rewardsInto(const std::shared_ptr<ShowRecord>& r) {
  return [r](const Reward& reward) { r->rewards.push_back(reward.amount); };
}

/// The answer to a load.
struct LoadOutcome {
  bool answered = false;
  bool loaded = false;
  std::optional<AdError> error;
  /// The advertisement or view, kept alive for the test.
  std::shared_ptr<void> held;
};

/// A load callback that fills an outcome.
template <class Ad>
LoadCallback<Ad> outcomeOf(const std::shared_ptr<LoadOutcome>& outcome) {
  std::weak_ptr<LoadOutcome> weak = outcome;
  return [weak](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
    auto o = weak.lock();
    if (!o) return;
    o->answered = true;
    o->loaded = ad && ad->canShow();
    o->error = std::move(error);
    o->held = ad;
  };
}

}  // namespace tivrel::ads::testing
