#pragma once
// Shared test parts: an engine on a virtual clock, scene files in a temp folder, and a
// component that records its hooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace tivrel::test {

/// Every hook a Recorder saw, as "object.hook".
inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

struct Recorder : Component {
  std::string label;
  void describe(Describer& d) override { d.field("label", label); }
  void note(const char* hook) { events().push_back(object().name() + "." + hook); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void onAppPause(bool) override { note("onAppPause"); }
};

/// Collects the error lines written while it lives.
class ErrorCapture {
 public:
  ErrorCapture()
      : sink_(log::addSink([this](LogLevel l, std::string_view s) {
          if (l == LogLevel::Error) lines.emplace_back(s);
        })) {}
  ~ErrorCapture() { log::removeSink(sink_); }
  std::vector<std::string> lines;

 private:
  int sink_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(std::make_unique<VirtualClock>(0.1)) {
    static bool registered = [] {
      registerComponent<Recorder>("Recorder");
      return true;
    }();
    (void)registered;
    events().clear();
    dir = std::filesystem::temp_directory_path() /
          ("engine_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    engine.setSceneResolver([this](const std::string& name) -> std::optional<std::string> {
      auto p = dir / (name + ".json");
      if (!std::filesystem::exists(p)) return std::nullopt;
      return p.string();
    });
  }
  ~EngineTest() override { std::filesystem::remove_all(dir); }

  /// Writes a scene file.
  void writeScene(const std::string& name, const std::string& json) {
    std::ofstream(dir / (name + ".json")) << json;
  }
  /// Events recorded since the last call.
  std::vector<std::string> takeEvents() {
    auto e = events();
    events().clear();
    return e;
  }

  Engine engine;
  std::filesystem::path dir;
};

}  // namespace tivrel::test
