/*
 * Makes a texture from a drawn surface and lets both go again. makePicture uses up its surface on
 * every path: it becomes the picture's pixels or is freed before the return.
 */
#include "platform/engine/ui/picture.h"

#include <SDL.h>

#include <string>

#include "platform/log.h"

namespace tivrel::ui {

Picture makePicture(SDL_Renderer* renderer, SDL_Surface* surface, bool keepPixels) {
  Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (!picture.texture) {
    log::warning(std::string("[UI] No texture for a picture: ") + SDL_GetError());
  } else {
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
  }
  if (picture.texture && keepPixels) {
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
      // Already in the kept format, so the surface itself is handed over; returning here skips the
      // free below.
      picture.pixels = surface;
      return picture;
    }
    // Without its pixels the picture is still drawn, through the texture.
    picture.pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  }
  SDL_FreeSurface(surface);
  return picture;
}

void release(Picture& picture) {
  if (picture.texture) SDL_DestroyTexture(picture.texture);
  if (picture.pixels) SDL_FreeSurface(picture.pixels);
  // Cleared pointers mean a second release finds nothing to free.
  picture = Picture{};
}

}  // namespace tivrel::ui
