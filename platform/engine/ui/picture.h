#pragma once
// A texture made from a drawn surface, and, where the frame is a surface the renderer blends
// into itself, that surface's pixels as ARGB8888 (see tinted_blend.h).
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace tivrel::ui {

struct Picture {
  SDL_Texture* texture = nullptr;
  /// The texture's pixels as ARGB8888; null unless the cache keeps them.
  SDL_Surface* pixels = nullptr;
  int width = 0;
  int height = 0;
};

/// A blending texture of `surface`, which it takes over: kept as the pixels when keepPixels
/// (converted to ARGB8888), freed otherwise. No texture (logged) on failure.
Picture makePicture(SDL_Renderer* renderer, SDL_Surface* surface, bool keepPixels);
/// Frees the texture and the pixels.
void release(Picture& picture);

}  // namespace tivrel::ui
