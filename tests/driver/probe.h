#pragma once
// A component for driving tests: a command that counts clicks into its label, the app events
// it received, and an object it shows half a second of game time after the start.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/ui/controls.h"

namespace tivrel::testing {

class Probe : public Component {
 public:
  /// App events in the order received ("pause true", "focus false", "quit").
  static std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
  }

  void describe(Describer& d) override {
    d.field("later", later_);
    d.command("increment", [this] {
      if (auto* label = getComponent<Label>()) label->setText(std::to_string(++count_));
    });
  }
  void update() override {
    if (later_ && object().engine().clock().gameTime() >= 0.5) later_->setActive(true);
  }
  void onAppPause(bool paused) override {
    events().push_back(paused ? "pause true" : "pause false");
  }
  void onAppFocus(bool focused) override {
    events().push_back(focused ? "focus true" : "focus false");
  }
  void onAppQuit() override { events().push_back("quit"); }

 private:
  Ref<Object> later_;
  int count_ = 0;
};

}  // namespace tivrel::testing
