#include "platform/engine/ui/tinted_blend.h"

#include <SDL.h>

#include <algorithm>

namespace tivrel::ui {
namespace {

// v / 255 rounded down, exact for every v up to 255 * 255.
inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// The modulated channels of one source pixel: [0] alpha, [1] red, [2] green, [3] blue.
struct Modulated {
  std::uint32_t a, r, g, b;
};

inline Modulated modulate(std::uint32_t pixel, const Tint& t) {
  return {div255((pixel >> 24) * t.a), div255(((pixel >> 16) & 0xff) * t.r),
          div255(((pixel >> 8) & 0xff) * t.g), div255((pixel & 0xff) * t.b)};
}

inline std::uint32_t over(const Modulated& s, std::uint32_t dst) {
  const std::uint32_t keep = 255 - s.a;
  auto channel = [&](std::uint32_t source, int shift) {
    return div255(source * s.a) + div255(((dst >> shift) & 0xff) * keep);
  };
  return (div255(255 * s.a) + div255((dst >> 24) * keep)) << 24 | channel(s.r, 16) << 16 |
         channel(s.g, 8) << 8 | channel(s.b, 0);
}

}  // namespace

bool blendTinted(const SDL_Surface& picture, SDL_Surface& frame, int x, int y, Tint tint) {
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 ||
      frame.format->format != SDL_PIXELFORMAT_ARGB8888) {
    return false;
  }
  const SDL_Rect& clip = frame.clip_rect;
  const int left = std::max(x, clip.x), top = std::max(y, clip.y);
  const int right = std::min(x + picture.w, clip.x + clip.w);
  const int bottom = std::min(y + picture.h, clip.y + clip.h);
  for (int row = top; row < bottom; ++row) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(
                          static_cast<const std::uint8_t*>(picture.pixels) +
                          (row - y) * picture.pitch) +
                      (left - x);
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(frame.pixels) +
                                                 row * frame.pitch) +
                left;
    for (int n = right - left; n > 0; --n, ++src, ++dst) {
      const Modulated s = modulate(*src, tint);
      if (s.a == 0) continue;  // leaves the frame as it is
      *dst = s.a == 255 ? 0xff000000u | s.r << 16 | s.g << 8 | s.b : over(s, *dst);
    }
  }
  return true;
}

}  // namespace tivrel::ui
