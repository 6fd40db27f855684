#pragma once
// Text drawn into a surface with SDL_ttf and HarfBuzz: white glyphs on transparent pixels
// (the colour is applied when the surface is drawn), optionally wrapped at a width.
#include <string>

#include "platform/engine/ui/text_style.h"

struct SDL_Surface;

namespace tivrel::ui {

/// What decides a text's pixels.
struct TextStyle {
  int pixelSize = 32;
  bool bold = false;
  TextDirection direction = TextDirection::LeftToRight;
  int wrapWidth = 0;  ///< wrap lines at this many pixels; 0 = one line
  int lineAlign = 0;  ///< wrapped lines: 0 left, 1 centre, 2 right
};

/// The text's pixels (ARGB8888, caller frees); null for empty text or when no font is found.
SDL_Surface* rasterText(const std::string& utf8, const TextStyle& style);

/// The width in pixels of a one-line text as rasterText would draw it (0 without a font).
int textWidth(const std::string& utf8, const TextStyle& style);

}  // namespace tivrel::ui
