/*
 * Measures and draws text with fonts borrowed from the shared FontLibrary. Both public functions
 * obtain their font through fontFor, so a measured width and a drawn line use the same size,
 * weight, direction and script. Drawing then brings the surface to ARGB8888, the one format
 * blendTinted accepts.
 */
#include "platform/engine/ui/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/engine/ui/font_library.h"
#include "platform/log.h"

namespace tivrel::ui {

namespace {

// The font for the style, set up for its direction (fonts are shared between styles).
TTF_Font* fontFor(const TextStyle& style) {
  TTF_Font* font = FontLibrary::instance().font(style.pixelSize, style.bold);
  if (!font) return nullptr;
  const bool rtl = style.direction == TextDirection::RightToLeft;
  // Direction and script stay set on the shared font, so both are written on each call; otherwise
  // a left-to-right label could inherit the settings of a right-to-left one.
  TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, rtl ? "Hebr" : "Latn");
  return font;
}

}  // namespace

int textWidth(const std::string& utf8, const TextStyle& style) {
  TTF_Font* font = utf8.empty() ? nullptr : fontFor(style);
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

SDL_Surface* rasterText(const std::string& utf8, const TextStyle& style) {
  if (utf8.empty()) return nullptr;
  TTF_Font* font = fontFor(style);
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* drawn = nullptr;
  if (style.wrapWidth > 0) {
    // The alignment is also kept on the font, so it is set before each wrapped drawing, left
    // included.
    TTF_SetFontWrappedAlign(font, style.lineAlign == 2   ? TTF_WRAPPED_ALIGN_RIGHT
                                  : style.lineAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_LEFT);
    drawn = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white,
                                           static_cast<Uint32>(style.wrapWidth));
  } else {
    drawn = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  }
  if (!drawn) {
    log::warning(std::string("[UI] Text could not be drawn: ") + TTF_GetError());
    return nullptr;
  }
  if (drawn->format->format == SDL_PIXELFORMAT_ARGB8888) return drawn;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  // The first surface is freed whether or not the conversion worked; if it failed, the caller gets
  // null.
  SDL_FreeSurface(drawn);
  return converted;
}

}  // namespace tivrel::ui
