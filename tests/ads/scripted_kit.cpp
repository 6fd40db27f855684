/*
 * Answers advertising requests from scripted queues and lets a test decide when a showing ends.
 * What happens to an advertisement is settled during the call, but each callback is posted to the
 * main-thread queue and runs only when that is drained. A full-screen load takes its answer, lists
 * any new advertisement in the kit and posts the result. The test then finishes, closes or fails
 * that advertisement, which posts copies of the callbacks held at that moment, so callbacks must
 * be set before the call that reports to them.
 */
#include "tests/ads/scripted_kit.h"

#include "platform/task.h"

namespace tivrel::ads::testing {
namespace {

// An exhausted queue and an empty entry both mean success, so a test scripts answers only up to
// its last failure.
std::optional<AdError> nextAnswer(std::deque<std::optional<AdError>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<AdError> answer = answers.front();
  answers.pop_front();
  return answer;
}

// Ad is named by the caller, because the callback takes the public type, while Scripted follows
// from the list. With answers {error, none}, the first call adds nothing and posts a null
// advertisement with the error; the second adds one and posts it without an error. The list and
// the callback share that object.
template <class Ad, class Scripted>
void answer(std::deque<std::optional<AdError>>& answers,
            std::vector<std::shared_ptr<Scripted>>& handedOut, LoadCallback<Ad> onLoad) {
  std::optional<AdError> error = nextAnswer(answers);
  std::shared_ptr<Scripted> ad;
  if (!error) ad = handedOut.emplace_back(std::make_shared<Scripted>());
  mainthread::post([onLoad = std::move(onLoad), ad, error] { onLoad(ad, error); });
}

void reportShown(FullScreenAd& ad) {
  // The callback is copied into the task, not the advertisement, so the advertisement may be gone
  // by the time the queue runs. One assigned after this point is not seen.
  mainthread::post([callback = ad.callbacks.onShown] {
    if (callback) callback();
  });
}

void reportFailure(FullScreenAd& ad, AdError error) {
  mainthread::post([callback = ad.callbacks.onFailedToShow, error] {
    if (callback) callback(error);
  });
}

void reportDismissed(FullScreenAd& ad) {
  mainthread::post([callback = ad.callbacks.onDismissed] {
    if (callback) callback();
  });
}

}  // namespace

void ScriptedRewardedAd::show(std::function<void(const Reward&)> onReward) {
  shown = true;
  onReward_ = std::move(onReward);
  reportShown(*this);
}

void ScriptedRewardedAd::finish(double amount) {
  // Posted before the dismissal, and the queue keeps that order. Without an earlier show() the
  // stored callback is empty and only the dismissal is reported.
  mainthread::post([callback = onReward_, amount] {
    if (callback) callback(Reward{"reward", amount});
  });
  reportDismissed(*this);
}

void ScriptedRewardedAd::failToShow(AdError error) { reportFailure(*this, std::move(error)); }

void ScriptedInterstitialAd::show() {
  shown = true;
  reportShown(*this);
}

void ScriptedInterstitialAd::close() { reportDismissed(*this); }

void ScriptedInterstitialAd::failToShow(AdError error) { reportFailure(*this, std::move(error)); }

void ScriptedBannerView::loadAd(const AdRequest&) {
  ++loads;
  // The error is copied, not used up: later loads fail too until the test clears failWith, unlike
  // the full-screen queues, which give each answer once.
  if (failWith)
    mainthread::post([callback = onFailedToLoad, error = *failWith] {
      if (callback) callback(error);
    });
  else
    mainthread::post([callback = onLoaded] {
      if (callback) callback();
    });
}

void ScriptedKit::initialize(std::function<void()> onDone) {
  ++initializations;
  mainthread::post([onDone = std::move(onDone)] {
    if (onDone) onDone();
  });
}

void ScriptedKit::loadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                           LoadCallback<RewardedInterstitialAd> onLoad) {
  rewardedUnitIds.push_back(unitId);
  answer<RewardedInterstitialAd>(rewardedAnswers, rewardedAds, std::move(onLoad));
}

void ScriptedKit::loadInterstitial(const std::string& unitId, const AdRequest&,
                                   LoadCallback<InterstitialAd> onLoad) {
  interstitialUnitIds.push_back(unitId);
  answer<InterstitialAd>(interstitialAnswers, interstitialAds, std::move(onLoad));
}

std::shared_ptr<BannerView> ScriptedKit::createBannerView(const std::string& unitId, AdSize size,
                                                          AdPosition position) {
  // Copies the shared pointer, so the caller and the kit's list hold the same view and a test can
  // inspect it after the caller lets go.
  auto view = bannerViews.emplace_back(std::make_shared<ScriptedBannerView>());
  view->unitId = unitId;
  view->size = size;
  view->position = position;
  return view;
}

}  // namespace tivrel::ads::testing
