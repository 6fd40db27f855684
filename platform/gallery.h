#pragma once
// The image-gallery picker: asks the player for one image from the device's pictures. The
// request answers at once with the picker's permission state; the chosen file's path (or
// none, when the player cancelled or no picker could be shown) reaches the callback later,
// on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tivrel::gallery {

/// The picker's permission to read the device's pictures, as reported when asked.
enum class Permission { Denied = 0, Granted = 1, ShouldAsk = 2 };

/// Receives the picked image's path, or none.
using PickedImage = std::function<void(std::optional<std::string> path)>;

/// Shows pickers; one implementation per platform (tests set a scripted one in the engine's
/// services).
class Picker {
 public:
  virtual ~Picker() = default;
  /// Starts picking one image of this MIME type (e.g. "image/*") under this title (empty:
  /// the picker's own); callback later, on the main thread.
  virtual Permission pickImage(PickedImage callback, const std::string& title,
                               const std::string& mimeType) = 0;
};

/// A new picker of the platform's own; a component reaches the picker in use through its
/// engine's services (Services::gallery), which make one of these unless another was set.
std::shared_ptr<Picker> platformPicker();

}  // namespace tivrel::gallery
