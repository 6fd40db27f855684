#pragma once
// Text textures kept while they are drawn: one per (text, pixel size, weight, direction,
// wrap width, line alignment), so a label is rasterised again only when one of those changes.
// The colour is applied when drawing.
#include <map>
#include <string>
#include <tuple>

#include "platform/engine/ui/picture.h"
#include "platform/engine/ui/text_raster.h"

namespace tivrel::ui {

class TextCache {
 public:
  /// Textures for `renderer`, with their pixels too when keepPixels.
  TextCache(SDL_Renderer* renderer, bool keepPixels)
      : renderer_(renderer), keepPixels_(keepPixels) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The text's texture (null texture for empty text or without a font).
  Picture get(const std::string& utf8, const TextStyle& style);
  /// Releases textures not asked for since the last call.
  void sweep();
  /// Textures held now.
  std::size_t size() const { return entries_.size(); }
  /// Texts rasterised so far (cache misses).
  long long rasterised() const { return rasterised_; }

 private:
  using Key = std::tuple<std::string, int, bool, int, int, int>;
  struct Entry {
    Picture text;
    bool used = true;
  };
  SDL_Renderer* renderer_;
  bool keepPixels_;
  std::map<Key, Entry> entries_;
  long long rasterised_ = 0;
};

}  // namespace tivrel::ui
