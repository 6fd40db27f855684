#include "tests/sharing/share_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tivrel::testing {

std::optional<RgbImage> loadPng(const std::string& path) {
  SDL_Surface* decoded = IMG_Load(path.c_str());
  if (!decoded) return std::nullopt;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(decoded);
  if (!rgb) return std::nullopt;
  RgbImage image{rgb->w, rgb->h, {}};
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    image.pixels.insert(image.pixels.end(), row, row + rgb->w * 3);
  }
  SDL_FreeSurface(rgb);
  return image;
}

RgbImage cut(const RgbImage& frame, const ScreenRect& rect) {
  RgbImage part{rect.width, rect.height, {}};
  const int top = frame.height - (rect.y + rect.height);
  for (int row = top; row < top + rect.height; ++row) {
    const auto begin = frame.pixels.begin() + (static_cast<long>(row) * frame.width + rect.x) * 3;
    part.pixels.insert(part.pixels.end(), begin, begin + rect.width * 3);
  }
  return part;
}

int pixelsUnlike(const RgbImage& picture, const ScreenRect& pictureRect, const ScreenRect& part,
                 Color colour, int tolerance) {
  const int want[3] = {static_cast<int>(std::lround(colour.r * 255)),
                       static_cast<int>(std::lround(colour.g * 255)),
                       static_cast<int>(std::lround(colour.b * 255))};
  int unlike = 0;
  for (int y = part.y; y < part.y + part.height; ++y) {
    for (int x = part.x; x < part.x + part.width; ++x) {
      const int column = x - pictureRect.x;
      const int row = picture.height - 1 - (y - pictureRect.y);
      const size_t i = (static_cast<size_t>(row) * picture.width + column) * 3;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(picture.pixels[i + c] - want[c]) > tolerance) {
          ++unlike;
          break;
        }
      }
    }
  }
  return unlike;
}

int differingPixels(const RgbImage& a, const RgbImage& b) {
  int differing = 0;
  for (size_t i = 0; i + 2 < a.pixels.size() && i + 2 < b.pixels.size(); i += 3)
    differing += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
                 a.pixels[i + 2] != b.pixels[i + 2];
  return differing;
}

ScreenRect inner(const ScreenRect& rect) {
  return {rect.x + rect.width / 8, rect.y + rect.height / 8, rect.width - rect.width / 4,
          rect.height - rect.height / 4};
}

RecordingViewer::RecordingViewer() {
  programs_.add("xdg-open", "printf '%s\\n' \"$1\" >> '" + programs_.file("handed") + "'");
}

std::vector<std::string> RecordingViewer::handed() const {
  std::istringstream lines(readFile(programs_.file("handed")));
  std::vector<std::string> paths;
  for (std::string line; std::getline(lines, line);) paths.push_back(line);
  return paths;
}

}  // namespace tivrel::testing
