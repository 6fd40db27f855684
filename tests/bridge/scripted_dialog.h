#pragma once
// A native dialog that answers as scripted: the button with a given label, or dismissed, at
// once (the answer is delivered at the main thread's next drain, as any dialog's).
// Set on a test's engine, or given to the activity, in place of the desktop message box.
#include <optional>
#include <string>
#include <vector>

#include "platform/java_bridge.h"
#include "platform/native_dialog.h"

namespace tivrel::testing {

class ScriptedDialog : public nativedialog::Dialog {
 public:
  /// Answers every dialog with the button labelled so, or dismisses it when none.
  explicit ScriptedDialog(std::optional<std::string> choice) : choice_(std::move(choice)) {}

  Task<nativedialog::Answer> show(const nativedialog::Request& request) override {
    shown.push_back(request);
    shownOnUiThread = java::isUiThread();
    return Task<nativedialog::Answer>::fromResult(answer(request));
  }

  /// The requests shown, in order.
  std::vector<nativedialog::Request> shown;
  /// Whether the last one was shown on the UI thread.
  bool shownOnUiThread = false;

 private:
  nativedialog::Answer answer(const nativedialog::Request& request) const {
    if (!choice_) return std::nullopt;
    for (const auto& b : request.buttons) {
      if (b.label == *choice_) return b.id;
    }
    return std::nullopt;
  }

  std::optional<std::string> choice_;
};

}  // namespace tivrel::testing
