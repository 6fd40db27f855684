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

/// Shows dialogs; one implementation per platform (tests install a scripted one).
class Dialog {
 public:
  virtual ~Dialog() = default;
  /// Shows the request and returns at once; the task completes with the player's answer.
  virtual Task<Answer> show(const Request& request) = 0;
};

/// The dialog in use (the platform's own unless another was installed). Safe from any thread.
std::shared_ptr<Dialog> current();
/// Installs a dialog implementation; an empty pointer returns to the platform's own.
/// Safe from any thread; a dialog already showing finishes with the one it started with.
void install(std::shared_ptr<Dialog> dialog);

}  // namespace tivrel::nativedialog
