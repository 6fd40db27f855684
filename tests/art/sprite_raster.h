#pragma once
// Sprites rendered the way the game renders them, and the pieces of them the art tests look at.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tivrel::art {

/// A surface freed when it goes out of scope.
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// One pixel's channels.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

/// The images folder of the source tree.
std::filesystem::path imagesDir();
/// The sprite paths ("Images/…") listed in the manifest, comments and blank lines left out.
std::vector<std::string> manifestPaths();
/// The SVG file of a sprite path.
std::filesystem::path svgFile(const std::string& spritePath);
/// The SVG rendered to fit a size x size box by SDL_image, as the sprite store does; null when
/// it does not load.
SurfacePtr renderSvg(const std::filesystem::path& file, int size);
/// The pixel at (x, y).
Rgba pixelAt(SDL_Surface* surface, int x, int y);
/// Whether any pixel is not fully transparent.
bool hasVisiblePixel(SDL_Surface* surface);
/// The pixel multiplied by a tint colour, as an image's colour multiplies its sprite.
Rgba tinted(Rgba pixel, Rgba tint);

}  // namespace tivrel::art
