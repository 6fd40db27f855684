#pragma once
// An image: a sprite stretched over the object's rectangle, tinted. Scene fields: "sprite"
// (resource path such as "Images/GameScene/cell"), "color", "raycastTarget".
#include <string>

#include "platform/engine/object.h"

namespace tivrel {

class Image : public Component {
 public:
  /// The sprite's resource path; empty: a plain rectangle of the tint.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string path);
  /// The tint, multiplied with the sprite's colours.
  Color color() const { return color_; }
  void setColor(Color c);
  /// True when the image catches pointer clicks (and hides what lies below from them).
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  /// Scene fields.
  void describe(Describer& d) override;

 private:
  std::string sprite_;
  Color color_;
  bool raycastTarget_ = true;
};

}  // namespace tivrel
