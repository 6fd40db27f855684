#pragma once
// The advertising wrapper over the scripted kit, with one timeline of what happened: the
// kit's full-screen loads, the callers' callbacks and the error lines of the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/AdsHandler.h"
#include "platform/log.h"
#include "platform/task.h"
#include "tests/ads/scripted_kit.h"

namespace tivrel::testing {

using Timeline = std::vector<std::string>;

/// The scripted kit, also writing each full-screen load into a timeline.
class RecordingKit : public ads::testing::ScriptedKit {
 public:
  explicit RecordingKit(Timeline& timeline) : timeline_(timeline) {}
  void loadRewardedInterstitial(const std::string& unitId, const ads::AdRequest& request,
                                ads::LoadCallback<ads::RewardedInterstitialAd> onLoad) override {
    timeline_.push_back("load rewarded");
    ScriptedKit::loadRewardedInterstitial(unitId, request, std::move(onLoad));
  }
  void loadInterstitial(const std::string& unitId, const ads::AdRequest& request,
                        ads::LoadCallback<ads::InterstitialAd> onLoad) override {
    timeline_.push_back("load interstitial");
    ScriptedKit::loadInterstitial(unitId, request, std::move(onLoad));
  }

 private:
  Timeline& timeline_;
};

class AdsHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mainthread::adoptCurrentThread();
    sink_ = log::addSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) timeline_.push_back("error: " + std::string(text));
    });
  }

  void TearDown() override {
    handler_.reset();
    mainthread::drain();
    log::removeSink(sink_);
  }

  /// Creates the wrapper, lets the kit answer its loads and starts the timeline afresh.
  AdsHandler& create() {
    handler_ = std::make_unique<AdsHandler>(kit_);
    mainthread::drain();
    timeline_.clear();
    return *handler_;
  }

  /// A caller's callback that writes its name into the timeline.
  std::function<void()> callback(const std::string& name) {
    return [this, name] { timeline_.push_back(name); };
  }

  /// How often a line stands in the timeline.
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(timeline_.begin(), timeline_.end(), entry));
  }

  Timeline timeline_;
  std::shared_ptr<RecordingKit> kit_ = std::make_shared<RecordingKit>(timeline_);
  std::unique_ptr<AdsHandler> handler_;

 private:
  int sink_ = 0;
};

}  // namespace tivrel::testing
