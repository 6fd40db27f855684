// The native dialog in the browser: drawn by the game over the current scene (a page must
// never block, and the page's own alert and confirm look foreign on a phone). The dialog
// takes the player's theme, which the game keeps under the preference "ColorMode".
#include "platform/native_dialog.h"

#include <mutex>

#include "platform/engine/ui/dialog_overlay.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel::nativedialog {
namespace {

class DrawnDialog : public Dialog {
 public:
  Task<Answer> show(const Request& request) override {
    Promise<Answer> answer;
    // The page has one thread, so this runs where the engine does.
    if (!Engine::exists()) {
      log::warning("[NativeDialog] No game to draw the dialog \"" + request.title +
                   "\" in; treated as dismissed");
      answer.resolve(std::nullopt);
      return answer.task();
    }
    const ui::DialogLook look{preferences::getString("ColorMode") == "dark"};
    ui::showDialogOverlay(Engine::current(), request, look,
                          [answer](Answer chosen) { answer.resolve(chosen); });
    return answer.task();
  }
};

std::mutex installedMutex;
std::shared_ptr<Dialog> installed;

}  // namespace

std::shared_ptr<Dialog> current() {
  std::lock_guard lock(installedMutex);
  if (!installed) installed = std::make_shared<DrawnDialog>();
  return installed;
}

void install(std::shared_ptr<Dialog> dialog) {
  std::lock_guard lock(installedMutex);
  installed = std::move(dialog);
}

}  // namespace tivrel::nativedialog
