#pragma once
// Draws the object tree with an SDL_Renderer: active objects depth first in child order (later
// siblings on top); on each object its images and labels in component order, a group
// opacity's alpha multiplied into everything below it, and the focused input field's caret
// and selection over its text label.
#include "platform/engine/ui/sprite_store.h"
#include "platform/engine/ui/text_cache.h"

struct SDL_Renderer;
struct SDL_FRect;
struct SDL_Surface;

namespace tivrel {

struct Color;
class Engine;
class Object;
class Image;
class Label;
class InputField;

namespace ui {

/// A rectangle in frame pixels, y from the top.
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
};

/// Where laid-out frame pixels are drawn: p * scale + shift on each axis (the objects'
/// shown scales and offsets, composed down the tree).
struct ShownTransform {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  PixelBox apply(const PixelBox& b) const {
    return {b.x * sx + tx, b.y * sy + ty, b.w * sx, b.h * sy};
  }
};

class Renderer {
 public:
  /// Draws into a frame of frameWidth x frameHeight pixels (the height turns world y into frame
  /// y). When the frame is a surface that `renderer` draws into (`frame`, null otherwise),
  /// tinted pictures are blended into it directly.
  Renderer(SDL_Renderer* renderer, int frameWidth, int frameHeight, SDL_Surface* frame = nullptr);

  /// Clears the frame and draws every root's tree.
  void draw(Engine& engine);
  /// The frame's new size, when a window's frame was resized.
  void setFrameSize(int frameWidth, int frameHeight) {
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
  }
  /// The text textures.
  const TextCache& texts() const { return texts_; }
  /// The sprite textures.
  const SpriteStore& sprites() const { return sprites_; }

 private:
  void drawObject(const Object& o, float alpha, const ShownTransform& parent);
  /// `box` is the laid-out rectangle, `shown` the transform it is drawn through.
  void drawImage(const Image& image, const PixelBox& box, const ShownTransform& shown, float alpha);
  void drawLabel(const Label& label, const PixelBox& box, const ShownTransform& shown, float alpha);
  void drawCaret(const InputField& field);
  void drawPlaceholder(const PixelBox& box, float alpha);
  /// Clears the frame unless the first thing drawn in it covers it opaquely (`covering`).
  void settleClear(bool covering);
  void drawPicture(const Picture& picture, const SDL_FRect& rect, const Color& color, float alpha);
  PixelBox boxOf(const Object& o) const;
  /// The transform the object's subtree is drawn through: the parent's, with the object's
  /// shown scale and offset.
  ShownTransform shownThrough(const Object& o, const PixelBox& box,
                              const ShownTransform& parent) const;

  SDL_Renderer* renderer_;
  int frameWidth_;
  int frameHeight_;
  bool clearPending_ = false;
  SDL_Surface* frame_;
  SpriteStore sprites_;
  TextCache texts_;
};

}  // namespace ui
}  // namespace tivrel
