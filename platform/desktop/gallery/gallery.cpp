// The picker in use: the desktop's file chooser unless another was installed.
#include "platform/desktop/gallery/desktop_picker.h"

namespace tivrel::gallery {

namespace {
std::shared_ptr<Picker>& installed() {
  static std::shared_ptr<Picker> picker;
  return picker;
}
}  // namespace

Permission getImageFromGallery(PickedImage callback, const std::string& title,
                               const std::string& mimeType) {
  if (!installed()) installed() = std::make_shared<DesktopPicker>();
  return installed()->pickImage(std::move(callback), title, mimeType);
}

void install(std::shared_ptr<Picker> picker) { installed() = std::move(picker); }

}  // namespace tivrel::gallery
