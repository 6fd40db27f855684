// The desktop's own dialog: the SDL message box, which needs no engine.
#include "platform/desktop/native_dialog/sdl_message_box.h"

namespace tivrel::nativedialog {

std::shared_ptr<Dialog> platformDialog(Engine*) { return std::make_shared<SdlMessageBox>(); }

}  // namespace tivrel::nativedialog
