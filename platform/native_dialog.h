#pragma once
// The platform's alert dialog: a title, a message and up to three buttons, shown modally
// over the game. show never blocks its caller: the answer comes through a task, and whoever
// waits on it resumes on the main thread. On the desktop an SDL message box, shown and
// answered on a thread of its own; in the browser, where a page must never block, the game
// draws the dialog itself over the current scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/task.h"

namespace tivrel {
class Engine;
}  // namespace tivrel

namespace tivrel::nativedialog {

/// One button: the label shown and the id the answer reports.
struct Button {
  std::string label;
  int id = 0;
};

/// What to show. Buttons are listed in the platform's reading order.
struct Request {
  std::string title;
  std::string message;
  std::vector<Button> buttons;
  /// Whether the player may close the dialog without a button.
  bool cancelable = true;
};

/// What a dialog answers: the chosen button's id, or none when the dialog was dismissed or
/// could not be shown (a task of a dialog never fails).
using Answer = std::optional<int>;

/// Shows dialogs; one implementation per platform (tests set a scripted one on their engine).
class Dialog {
 public:
  virtual ~Dialog() = default;
  /// Shows the request and returns at once; the task completes with the player's answer.
  virtual Task<Answer> show(const Request& request) = 0;
};

/// A new dialog of the platform's own. Where the game draws its dialogs (the browser) they
/// are drawn over `drawnOn`'s scene; without an engine they count as dismissed there. An
/// engine's components reach theirs through engine().services().dialog().
std::shared_ptr<Dialog> platformDialog(Engine* drawnOn = nullptr);

}  // namespace tivrel::nativedialog
