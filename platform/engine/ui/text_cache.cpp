/*
 * Looks a text up by everything that shapes its pixels, rasterises it on a miss, and drops entries
 * that go unrequested between two sweeps.
 */
#include "platform/engine/ui/text_cache.h"

#include <SDL.h>

namespace tivrel::ui {

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) release(entry.text);
}

Picture TextCache::get(const std::string& utf8, const TextStyle& style) {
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
  Picture text;
  if (SDL_Surface* surface = rasterText(utf8, style)) {
    ++rasterised_;
    text = makePicture(renderer_, surface, keepPixels_);
  }
  // An empty result is stored as well, so text that cannot be drawn is not tried again while its
  // entry lasts.
  entries_[key] = Entry{text, true};
  return text;
}

// Works by mark and clear: get() sets the mark, and an entry still unmarked at the following sweep
// is released.
void TextCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      release(it->second.text);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace tivrel::ui
