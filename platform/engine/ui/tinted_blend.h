#pragma once
// Tinted blending of a whole ARGB8888 picture into an ARGB8888 frame, with the same arithmetic
// as SDL's software blit of a colour-modulated picture (each channel times the tint over 255,
// the alpha times the alpha tint over 255, then "over" with the colour premultiplied by the
// alpha), so the frame's bytes are the same as SDL's. SDL does these blits one general pixel
// at a time; here fully transparent pixels are skipped and opaque ones written directly.
#include <cstdint>

struct SDL_Surface;

namespace tivrel::ui {

/// A colour and alpha modulation, 0-255 each.
struct Tint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

/// Blends all of `picture` into `frame` with its top-left corner at (x, y) of the frame,
/// clipped to the frame's clip rectangle. False (nothing drawn) when either is not ARGB8888.
bool blendTinted(const SDL_Surface& picture, SDL_Surface& frame, int x, int y, Tint tint);

}  // namespace tivrel::ui
