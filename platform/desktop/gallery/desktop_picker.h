#pragma once
// The gallery picker on the desktop: the desktop's file chooser, run on a worker thread.
#include "platform/gallery.h"

namespace tivrel::gallery {

class DesktopPicker : public Picker {
 public:
  /// Starts the chooser and answers Granted; the callback gets the chosen path, or none
  /// when cancelled or when no chooser is installed (logged).
  Permission pickImage(PickedImage callback, const std::string& title,
                       const std::string& mimeType) override;
};

}  // namespace tivrel::gallery
