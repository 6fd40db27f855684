#pragma once
// A headless engine on a virtual clock for the game components: a temporary data folder for
// the preference store, a temporary resources folder with short WAV clips under "Sounds/",
// and the log lines written during the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "tests/desktop/temp_dir.h"
#include "tests/desktop/wav_fixture.h"
#include "tests/support/headless_game.h"

namespace tivrel::testing {

/// Every log line written while it lives, in order.
class LogLines {
 public:
  LogLines()
      : sink_(log::addSink([this](LogLevel level, std::string_view text) {
          lines_.emplace_back(level, std::string(text));
        })) {}
  ~LogLines() { log::removeSink(sink_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  /// The lines of one level, in order.
  std::vector<std::string> at(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [l, text] : lines_)
      if (l == level) out.push_back(text);
    return out;
  }
  /// Forgets what was written so far.
  void clear() { lines_.clear(); }

 private:
  int sink_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

/// Lengths of the effect clips written for the tests, in seconds.
inline constexpr double kPopSeconds = 0.25;
inline constexpr double kOtherEffectSeconds = 0.5;
inline constexpr double kFrameSeconds = 1.0 / 60.0;

class ScriptsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepareHeadlessGame(); }

  void SetUp() override {
    for (const char* track : {"bg", "game"}) writeWav(soundPath(track), 1.0);
    writeWav(soundPath("pop"), kPopSeconds);
    for (const char* effect : {"ting", "win", "lose"})
      writeWav(soundPath(effect), kOtherEffectSeconds);
    resources::setRoot(resourcesDir_.path().string());
    preferences::open(dataDir_.path().string());
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(kFrameSeconds));
    audio::clearHistory();
  }

  void TearDown() override {
    engine_.reset();
    audio::clearHistory();
    screen::setSafeAreaTop(0);
  }

  /// An active object, optionally tagged, under parent (null: a root).
  Object* make(const std::string& name, Object* parent = nullptr, const std::string& tag = "") {
    Object* o = engine_->createObject(name, parent);
    o->setTag(tag);
    return o;
  }

  /// Runs one frame.
  void frame() { engine_->step(); }
  /// Runs frames for this much game time.
  void runSeconds(double seconds) {
    for (long i = 0, n = std::lround(seconds / kFrameSeconds); i < n; ++i) engine_->step();
  }

  /// Writes a scene file under the resources folder and makes the engine find it by name.
  void writeScene(const std::string& name, const std::string& json) {
    writeFile(resourcesDir_.path() / "Scenes" / (name + ".json"), json);
    engine_->setSceneResolver([this](const std::string& scene) -> std::optional<std::string> {
      const auto path = resourcesDir_.path() / "Scenes" / (scene + ".json");
      if (!std::filesystem::exists(path)) return std::nullopt;
      return path.string();
    });
  }

  /// Every sound started on a source since the last clearHistory(), as clip paths.
  static std::vector<std::string> playedOn(const AudioSource* source) {
    std::vector<std::string> out;
    for (const auto& p : audio::history())
      if (p.source == source) out.push_back(p.clip);
    return out;
  }

  TempDir resourcesDir_;
  TempDir dataDir_;
  std::unique_ptr<Engine> engine_;
  LogLines logged_;

 private:
  std::filesystem::path soundPath(const std::string& name) const {
    return resourcesDir_.path() / "Sounds" / (name + ".wav");
  }
};

}  // namespace tivrel::testing
