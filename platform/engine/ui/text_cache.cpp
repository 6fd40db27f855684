#include "platform/engine/ui/text_cache.h"

#include <SDL.h>

namespace tivrel::ui {

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.text.texture);
}

TextTexture TextCache::get(const std::string& utf8, const TextStyle& style) {
  Key key{utf8,
          style.pixelSize,
          style.bold,
          static_cast<int>(style.direction),
          style.wrapWidth,
          style.lineAlign};
  if (auto found = entries_.find(key); found != entries_.end()) {
    found->second.used = true;
    return found->second.text;
  }
  TextTexture text;
  if (SDL_Surface* surface = rasterText(utf8, style)) {
    ++rasterised_;
    text.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    text.width = surface->w;
    text.height = surface->h;
    SDL_FreeSurface(surface);
    if (text.texture) SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
  }
  entries_[key] = Entry{text, true};
  return text;
}

void TextCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.text.texture);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace tivrel::ui
