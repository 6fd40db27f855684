// The native dialog in the browser: drawn by the game over the current scene (a page must
// never block, and the page's own alert and confirm look foreign on a phone). The dialog
// takes the player's theme, which the game keeps under the preference "ColorMode".
#include "platform/native_dialog.h"

#include "platform/engine/ui/dialog_overlay.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel::nativedialog {
namespace {

class DrawnDialog : public Dialog {
 public:
  explicit DrawnDialog(Engine* engine) : engine_(engine) {}

  Task<Answer> show(const Request& request) override {
    Promise<Answer> answer;
    // The page has one thread, so this runs where the engine does.
    if (!engine_) {
      log::warning("[NativeDialog] No game to draw the dialog \"" + request.title +
                   "\" in; treated as dismissed");
      answer.resolve(std::nullopt);
      return answer.task();
    }
    const ui::DialogLook look{preferences::getString("ColorMode") == "dark"};
    ui::showDialogOverlay(*engine_, request, look,
                          [answer](Answer chosen) { answer.resolve(chosen); });
    return answer.task();
  }

 private:
  Engine* engine_;  // the engine whose services keep this dialog, or none
};

}  // namespace

std::shared_ptr<Dialog> platformDialog(Engine* drawnOn) {
  return std::make_shared<DrawnDialog>(drawnOn);
}

}  // namespace tivrel::nativedialog
