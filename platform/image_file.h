#pragma once
// Reading a picture file from the device (PNG, JPEG and the other formats the image loader
// knows) into pixels, for re-encoding before upload.
#include <optional>
#include <string>

#include "platform/capture.h"

namespace tivrel::imagefile {

/// The whole picture at `path`, full size, as 24-bit RGB; none (and a log line) when the file
/// cannot be read or is not a picture.
std::optional<RgbImage> read(const std::string& path);

}  // namespace tivrel::imagefile
