// The native dialog in the browser: the page's own alert (one button) or confirm (two or
// three: OK answers the first button, Cancel the last). Both block the page until answered,
// which a dialog may do.
#include "platform/native_dialog.h"

#include <emscripten.h>

#include <mutex>

namespace tivrel::nativedialog {
namespace {

// clang-format off
EM_JS(int, tivrel_confirm, (const char* text, int buttons), {
  var message = UTF8ToString(text);
  if (buttons <= 1) { window.alert(message); return 1; }
  return window.confirm(message) ? 1 : 0;
});
// clang-format on

class PageDialog : public Dialog {
 public:
  std::optional<int> show(const Request& request) override {
    const std::string text =
        request.title.empty() ? request.message : request.title + "\n\n" + request.message;
    const int buttons = static_cast<int>(request.buttons.size());
    const bool first = tivrel_confirm(text.c_str(), buttons) != 0;
    if (buttons == 0) return std::nullopt;
    return first ? request.buttons.front().id : request.buttons.back().id;
  }
};

std::mutex installedMutex;
std::shared_ptr<Dialog> installed;

}  // namespace

std::shared_ptr<Dialog> current() {
  std::lock_guard lock(installedMutex);
  if (!installed) installed = std::make_shared<PageDialog>();
  return installed;
}

void install(std::shared_ptr<Dialog> dialog) {
  std::lock_guard lock(installedMutex);
  installed = std::move(dialog);
}

}  // namespace tivrel::nativedialog
