/*
 * Loads an image file through SDL_image and returns its pixels as packed 24-bit RGB, or logs the
 * reason and returns nullopt.
 */
#include "platform/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/log.h"

namespace tivrel::imagefile {

std::optional<RgbImage> read(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    log::error("[ImageFile] Cannot read " + path + ": " + IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    log::error("[ImageFile] Cannot convert " + path + ": " + SDL_GetError());
    return std::nullopt;
  }
  RgbImage image{rgb->w, rgb->h, {}};
  // SDL may pad surface rows, so pitch can exceed three bytes per pixel: 5 pixels take 15 bytes,
  // yet the pitch may be 16. Copying row by row leaves the padding out.
  const std::size_t row = static_cast<std::size_t>(rgb->w) * 3;
  image.pixels.resize(row * static_cast<std::size_t>(rgb->h));
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    std::memcpy(
        image.pixels.data() + row * static_cast<std::size_t>(y),
        static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch,
        row);
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return image;
}

}  // namespace tivrel::imagefile
