#pragma once
// Text textures kept while they are drawn: one per (text, pixel size, weight, direction,
// wrap width, line alignment), so a label is rasterised again only when one of those changes.
// The colour is applied when drawing.
#include <map>
#include <string>
#include <tuple>

#include "platform/engine/ui/text_raster.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tivrel::ui {

/// A text's texture and its size in pixels.
struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The text's texture (null texture for empty text or without a font).
  TextTexture get(const std::string& utf8, const TextStyle& style);
  /// Releases textures not asked for since the last call.
  void sweep();
  /// Textures held now.
  std::size_t size() const { return entries_.size(); }
  /// Texts rasterised so far (cache misses).
  long long rasterised() const { return rasterised_; }

 private:
  using Key = std::tuple<std::string, int, bool, int, int, int>;
  struct Entry {
    TextTexture text;
    bool used = true;
  };
  SDL_Renderer* renderer_;
  std::map<Key, Entry> entries_;
  long long rasterised_ = 0;
};

}  // namespace tivrel::ui
