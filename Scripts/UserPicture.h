#pragma once
// A profile picture as fetched: the downloaded image file with its size, shown whole with the
// pivot at its centre.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/geometry.h"

namespace tivrel {

/// The picture made from a downloaded PNG or JPEG file.
struct UserPicture {
  /// The image file's bytes as downloaded.
  std::string bytes;
  /// Width in pixels.
  int width = 0;
  /// Height in pixels.
  int height = 0;
  /// Where the picture is held, as a fraction of its size; the centre.
  Vec2 pivot{0.5f, 0.5f};

  /// The picture of a PNG or JPEG file; none when the bytes are neither or give no size.
  static std::optional<UserPicture> FromBytes(std::string bytes);
};

}  // namespace tivrel
