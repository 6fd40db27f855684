#pragma once
// The platform's native alert dialog: a title, a message and up to three buttons, shown
// modally outside the game's own screens. show blocks its calling thread (the app's UI
// thread) until the player answers or dismisses the dialog. In the browser: the page's own
// alert or confirm, which block the page the same way.
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

/// Shows dialogs; one implementation per platform (tests install a scripted one).
class Dialog {
 public:
  virtual ~Dialog() = default;
  /// Shows the request and waits; the chosen button's id, or none when the dialog was
  /// dismissed or could not be shown.
  virtual std::optional<int> show(const Request& request) = 0;
};

/// The dialog in use (the platform's own unless another was installed). Safe from any thread.
std::shared_ptr<Dialog> current();
/// Installs a dialog implementation; an empty pointer returns to the platform's own.
/// Safe from any thread; a dialog already showing finishes with the one it started with.
void install(std::shared_ptr<Dialog> dialog);

}  // namespace tivrel::nativedialog
