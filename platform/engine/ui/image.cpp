/*
 * Setters store a value and call markChanged only when it differs from the current one; describe
 * names the scene fields.
 */
#include "platform/engine/ui/image.h"

namespace tivrel {

void Image::setSprite(std::string path) {
  if (path == sprite_) return;
  sprite_ = std::move(path);
  markChanged();
}

void Image::setColor(Color c) {
  if (c == color_) return;
  color_ = c;
  markChanged();
}

void Image::describe(Describer& d) {
  d.field("sprite", sprite_);
  d.field("color", color_);
  d.field("raycastTarget", raycastTarget_);
}

}  // namespace tivrel
