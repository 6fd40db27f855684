#pragma once
// The desktop's native dialog: an SDL message box with the request's buttons. Without a
// display it cannot be shown; that is logged and answers as dismissed.
#include "platform/native_dialog.h"

namespace tivrel::nativedialog {

class SdlMessageBox : public Dialog {
 public:
  /// Shows the message box and waits for the player.
  std::optional<int> show(const Request& request) override;
};

}  // namespace tivrel::nativedialog
