#include "Scripts/UserPicture.h"

#include <cstdint>
#include <utility>

namespace tivrel {
namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A PNG file opens with its signature and then the IHDR chunk holding width and height.
std::optional<Size> pngSize(std::string_view bytes) {
  constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  return Size{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// Whether a JPEG marker starts a frame (SOF0 to SOF15 without DHT, JPG and DAC).
bool isFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG file's size is in its first frame header; the segments before it are skipped.
std::optional<Size> jpegSize(std::string_view bytes) {
  if (bytes.size() < 4 || static_cast<std::uint8_t>(bytes[0]) != 0xFF ||
      static_cast<std::uint8_t>(bytes[1]) != 0xD8) {
    return std::nullopt;
  }
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<std::uint8_t>(bytes[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const std::uint32_t length = bigEndian(bytes, at + 2, 2);
    if (length < 2) return std::nullopt;
    if (isFrameMarker(marker)) {
      if (at + 9 > bytes.size()) return std::nullopt;
      return Size{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<UserPicture> UserPicture::FromBytes(std::string bytes) {
  auto size = pngSize(bytes);
  if (!size) size = jpegSize(bytes);
  constexpr std::uint32_t largest = 1u << 16;
  if (!size || size->width == 0 || size->height == 0 || size->width > largest ||
      size->height > largest) {
    return std::nullopt;
  }
  UserPicture picture;
  picture.width = static_cast<int>(size->width);
  picture.height = static_cast<int>(size->height);
  picture.bytes = std::move(bytes);
  return picture;
}

}  // namespace tivrel
