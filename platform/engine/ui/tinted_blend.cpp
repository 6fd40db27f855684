/*
 * Blends a tinted picture into a frame on the CPU, row by row. The picture's rectangle is first
 * cut to the frame's clip rectangle, then the tint is turned into lookup tables, one per channel.
 * Each pixel's tinted alpha decides its path: 0 is skipped, 255 overwrites the frame, and anything
 * between goes through over().
 */
#include "platform/engine/ui/tinted_blend.h"

#include <SDL.h>

#include <algorithm>

namespace tivrel::ui {
namespace {

// v / 255 rounded down, exact for every v up to 255 * 255.
inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Each channel's values times its tint over 255, looked up rather than worked out per pixel.
struct TintTables {
  // The products reach at most 255 * 255, the limit of div255. For example, value 128 with tint
  // 128 gives 16384, and (16384 + 1 + 64) >> 8 = 64.
  explicit TintTables(const Tint& t) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      a[v] = static_cast<std::uint8_t>(div255(v * t.a));
      r[v] = static_cast<std::uint8_t>(div255(v * t.r));
      g[v] = static_cast<std::uint8_t>(div255(v * t.g));
      b[v] = static_cast<std::uint8_t>(div255(v * t.b));
    }
  }
  std::uint8_t a[256], r[256], g[256], b[256];
};

// The source's tinted colour (alpha `a`, not 0 or 255) premultiplied, over the frame's pixel.
inline std::uint32_t over(std::uint32_t a, std::uint32_t colour, std::uint32_t dst) {
  // The two weights add up to 255, so a channel cannot exceed 255 and carry into its neighbour.
  // With a = 128, white over white gives 128 + 127 = 255, and white over black gives 128.
  const std::uint32_t keep = 255 - a;
  auto channel = [&](int shift) {
    return div255(((colour >> shift) & 0xff) * a) + div255(((dst >> shift) & 0xff) * keep);
  };
  return (a + div255((dst >> 24) * keep)) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace

bool blendTinted(const SDL_Surface& picture, SDL_Surface& frame, int x, int y, Tint tint) {
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 ||
      frame.format->format != SDL_PIXELFORMAT_ARGB8888) {
    return false;
  }
  const SDL_Rect& clip = frame.clip_rect;
  // With x = -10 and a clip starting at 0, left is 0 and the source pointer below starts 10 pixels
  // into each row.
  const int left = std::max(x, clip.x), top = std::max(y, clip.y);
  const int right = std::min(x + picture.w, clip.x + clip.w);
  const int bottom = std::min(y + picture.h, clip.y + clip.h);
  // A picture wholly outside the clip counts as drawn, so the result is true.
  if (left >= right || top >= bottom) return true;
  const TintTables tables(tint);
  for (int row = top; row < bottom; ++row) {
    // The pitch is in bytes and may include padding, so rows are stepped on byte pointers before
    // the cast to pixels.
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.pixels) +
                                               (row - y) * picture.pitch) +
        (left - x);
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(frame.pixels) +
                                                 row * frame.pitch) +
                left;
    for (int n = right - left; n > 0; --n, ++src, ++dst) {
      const std::uint32_t p = *src;
      // Only a pixel alpha of 255 with an alpha tint of 255 yields 255 here; 200 with tint 128
      // yields 100.
      const std::uint32_t a = tables.a[p >> 24];
      if (a == 0) continue;  // leaves the frame as it is
      const std::uint32_t colour = std::uint32_t{tables.r[(p >> 16) & 0xff]} << 16 |
                                   std::uint32_t{tables.g[(p >> 8) & 0xff]} << 8 |
                                   tables.b[p & 0xff];
      *dst = a == 255 ? 0xff000000u | colour : over(a, colour, *dst);
    }
  }
  return true;
}

}  // namespace tivrel::ui
