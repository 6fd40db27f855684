/*
 * Locates the sprite files in the source tree, renders them through SDL_image and reads the result
 * back as plain channel values. A manifest line becomes a file through svgFile and a surface
 * through renderSvg, and pixels are then read through pixelAt alone.
 */
#include "tests/art/sprite_raster.h"

#include <SDL_image.h>

#include <fstream>

namespace tivrel::art {

std::filesystem::path imagesDir() {
  return std::filesystem::path(TIVREL_SOURCE_DIR) / "resources" / "Images";
}

std::vector<std::string> manifestPaths() {
  std::ifstream in(imagesDir() / "manifest.txt");
  std::vector<std::string> paths;
  for (std::string line; std::getline(in, line);) {
    // With Windows line ends a blank line arrives as a lone carriage return; removing it first
    // lets the next check skip it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() != '#') paths.push_back(line);
  }
  return paths;
}

std::filesystem::path svgFile(const std::string& spritePath) {
  return imagesDir().parent_path() / (spritePath + ".svg");
}

SurfacePtr renderSvg(const std::filesystem::path& file, int size) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) return SurfacePtr(nullptr, SDL_FreeSurface);
  SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, size, size);
  // The loader leaves the stream open, so it is closed here whether or not the load worked.
  SDL_RWclose(rw);
  return SurfacePtr(loaded, SDL_FreeSurface);
}

Rgba pixelAt(SDL_Surface* surface, int x, int y) {
  SDL_LockSurface(surface);
  // Rows lie pitch bytes apart, which can be more than width times pixel size.
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

bool hasVisiblePixel(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (pixelAt(surface, x, y).a > 0) return true;
  return false;
}

Rgba tinted(Rgba pixel, Rgba tint) {
  return {pixel.r * tint.r / 255, pixel.g * tint.g / 255, pixel.b * tint.b / 255, pixel.a};
}

}  // namespace tivrel::art
