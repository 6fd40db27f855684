#pragma once
// Screen capture, PNG encoding and the persistent data folder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/task.h"

namespace tivrel {

/// A 24-bit RGB image, rows from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3
};

namespace capture {
/// The current frame's pixels of a screen rectangle; x, y are screen pixels of its
/// bottom-left corner (y from the bottom of the screen). None when the rectangle leaves the
/// screen or nothing has been rendered.
std::optional<RgbImage> screenRect(int x, int y, int width, int height);
/// The whole current frame.
std::optional<RgbImage> screen();
/// Encodes as PNG; empty on failure.
std::vector<std::uint8_t> encodePng(const RgbImage& image);
/// Writes PNG to path; on failure the reason (the image's, the encoder's or the file system's).
Result<void> writePng(const RgbImage& image, const std::string& path);
}  // namespace capture

namespace datafolder {
/// The persistent data folder (XDG: $XDG_DATA_HOME/tivrel, else ~/.local/share/tivrel,
/// unless set by --data-dir). Created on first use.
const std::string& path();
/// Sets it (the --data-dir option); call before first use. An empty dir returns to the default.
void set(const std::string& dir);
}  // namespace datafolder

}  // namespace tivrel
