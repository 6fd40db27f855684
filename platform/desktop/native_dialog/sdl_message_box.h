#pragma once
// The desktop's native dialog: an SDL message box with the request's buttons, shown on a
// thread of its own so that the game goes on drawing while the player reads it. Without a
// display it cannot be shown; that is logged and answers as dismissed.
#include "platform/native_dialog.h"

namespace tivrel::nativedialog {

class SdlMessageBox : public Dialog {
 public:
  /// Opens the message box on its own thread; the task completes when the player answers.
  Task<Answer> show(const Request& request) override;
};

}  // namespace tivrel::nativedialog
