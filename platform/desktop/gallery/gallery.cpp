// The platform's own picker: the desktop's file chooser.
#include "platform/desktop/gallery/desktop_picker.h"

namespace tivrel::gallery {

std::shared_ptr<Picker> platformPicker() { return std::make_shared<DesktopPicker>(); }

}  // namespace tivrel::gallery
