// The dialog in use: the SDL message box unless another was installed.
#include <mutex>

#include "platform/desktop/native_dialog/sdl_message_box.h"

namespace tivrel::nativedialog {

namespace {
std::mutex installed_mutex;
std::shared_ptr<Dialog> installed;
}  // namespace

std::shared_ptr<Dialog> current() {
  std::lock_guard lock(installed_mutex);
  if (!installed) installed = std::make_shared<SdlMessageBox>();
  return installed;
}

void install(std::shared_ptr<Dialog> dialog) {
  std::lock_guard lock(installed_mutex);
  installed = std::move(dialog);
}

}  // namespace tivrel::nativedialog
