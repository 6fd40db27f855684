/*
 * Draws a frame in one recursive walk from the roots, handing each object's alpha and transform
 * down by value. Boxes are laid out in frame pixels first and the motion is applied just before
 * drawing, so sprites are requested at their laid-out size. Images and labels with a texture end
 * in drawPicture, which picks between SDL and a direct blend into the frame surface. The clear is
 * put off until the first drawing shows whether it is needed, and clearPending_ carries that
 * through the frame. The caret follows the tree, and both caches are swept last.
 */
#include "platform/engine/ui/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/group_opacity.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/label.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/tinted_blend.h"

namespace tivrel::ui {
namespace {

// Clamping first keeps values outside 0..1 from wrapping in a Uint8; 0.5 becomes 127.5 and rounds
// to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_FRect toSdl(const PixelBox& b) { return {b.x, b.y, b.w, b.h}; }

// Font sizes are scaled from reference units to pixels, with 1 as the least. A wrapping label also
// gets a width of at least 1, since 0 stands for no wrapping.
TextStyle styleOf(const Label& label, float width) {
  TextStyle style;
  style.pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize() * screen::scale())));
  style.bold = label.bold();
  style.direction = label.direction();
  style.wrapWidth = label.wrap() ? std::max(1, static_cast<int>(width)) : 0;
  style.lineAlign = horizontalPart(label.alignment());
  return style;
}

// Where a text of tw x th pixels sits in the box, on whole pixels.
PixelBox placeText(const Label& label, const PixelBox& box, float tw, float th) {
  const int h = horizontalPart(label.alignment());
  const int v = verticalPart(label.alignment());
  // Horizontal 0 is left, 1 centre, anything else right. Text wider than its box is not clipped
  // here: centred, 140 pixels in a box of 100 start 20 to the left of it.
  const float x = h == 0 ? box.x : h == 1 ? box.x + (box.w - tw) / 2 : box.x + box.w - tw;
  const float y = v == 0 ? box.y : v == 1 ? box.y + (box.h - th) / 2 : box.y + box.h - th;
  return {std::round(x), std::round(y), tw, th};
}

}  // namespace

// Both caches are told whether a frame surface exists, because drawPicture uses a picture's kept
// pixels only when there is one.
Renderer::Renderer(SDL_Renderer* renderer, int frameWidth, int frameHeight, SDL_Surface* frame)
    : renderer_(renderer),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      frame_(frame),
      sprites_(renderer, frame != nullptr),
      texts_(renderer, frame != nullptr) {}

void Renderer::draw(Engine& engine) {
  clearPending_ = true;
  for (size_t i = 0; i < engine.rootCount(); ++i) drawObject(*engine.root(i), 1.0f, {});
  // Drawn after all the roots, so no object covers the caret.
  if (const InputField* field = InputField::focusedField()) {
    if (field->isActiveAndEnabled()) drawCaret(*field);
  }
  // If nothing has been drawn, this still replaces the previous frame with black.
  settleClear(false);
  sprites_.sweep();
  texts_.sweep();
}

// Only the first call in a frame acts, so a drawing path must call it before its first SDL draw; a
// later clear would wipe what is there. With covering set, the caller's own opaque fill replaces
// the old pixels.
void Renderer::settleClear(bool covering) {
  if (!clearPending_) return;
  clearPending_ = false;
  if (covering) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

// Corners 0 and 2 are taken as bottom left and top right. World y grows upwards, so in a frame
// 1000 high a top edge at 900 gives a box y of 100.
PixelBox Renderer::boxOf(const Object& o) const {
  const auto corners = o.rect().worldCorners();
  const float w = corners[2].x - corners[0].x;
  const float h = corners[2].y - corners[0].y;
  return {corners[0].x, frameHeight_ - corners[2].y, w, h};
}

ShownTransform Renderer::shownThrough(const Object& o, const PixelBox& box,
                                      const ShownTransform& parent) const {
  const Vec2 scale = o.rect().shownScale();
  const Vec2 offset = o.rect().shownOffset();
  if (scale == Vec2{1, 1} && offset == Vec2{}) return parent;
  // Scale about the pivot (frame y grows downwards), then shift; the parent's transform after.
  const float px = box.x + box.w * o.rect().pivot().x;
  const float py = box.y + box.h * (1 - o.rect().pivot().y);
  const float ox = offset.x * screen::scale(), oy = -offset.y * screen::scale();
  // The object's own p * scale + shift is put into the parent's. With no parent motion, a box at x
  // 100, 200 wide, with pivot 0.5 has px = 200; scale 0.5 makes the shift 200 * 0.5 = 100, so it
  // is drawn at 150, 100 wide, still centred on 200.
  return {parent.sx * scale.x, parent.sy * scale.y,
          parent.sx * (px * (1 - scale.x) + ox) + parent.tx,
          parent.sy * (py * (1 - scale.y) + oy) + parent.ty};
}

void Renderer::drawObject(const Object& o, float alpha, const ShownTransform& parent) {
  if (!o.activeSelf()) return;
  // The clamp means a group can dim its subtree but not brighten it; a disabled one changes
  // nothing.
  if (const GroupOpacity* g = o.getComponent<GroupOpacity>(); g && g->enabled()) {
    alpha *= std::clamp(g->alpha(), 0.0f, 1.0f);
  }
  // Ends the walk for the children too, as they could only multiply a zero.
  if (alpha <= 0) return;
  const PixelBox box = boxOf(o);
  const ShownTransform shown = shownThrough(o, box, parent);
  for (size_t i = 0; i < o.componentCount(); ++i) {
    const Component* c = o.component(i);
    if (!c->enabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c)) {
      drawImage(*image, box, shown, alpha);
    } else if (const auto* label = dynamic_cast<const Label*>(c)) {
      drawLabel(*label, box, shown, alpha);
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) drawObject(*o.child(i), alpha, shown);
}

void Renderer::drawImage(const Image& image, const PixelBox& box, const ShownTransform& shown,
                         float alpha) {
  const Color c = image.color();
  const float a = c.a * alpha;
  const SDL_FRect rect = toSdl(shown.apply(box));
  // The laid-out box and the transformed one are both checked, since a motion can scale a good box
  // down to nothing.
  if (box.w <= 0 || box.h <= 0 || rect.w <= 0 || rect.h <= 0 || a <= 0) return;
  if (image.sprite().empty()) {
    // An opaque fill over the whole frame (a screen's background) leaves nothing of a clear.
    settleClear(a >= 1 && rect.x == 0 && rect.y == 0 && rect.w >= frameWidth_ &&
                rect.h >= frameHeight_);
    // An opaque fill can overwrite what is below without reading it.
    SDL_SetRenderDrawBlendMode(renderer_, a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, channel(c.r), channel(c.g), channel(c.b), channel(a));
    SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  // Drawn at its laid-out size and scaled with the motion, so a moving sprite is rendered once.
  const Picture picture = sprites_.picture(image.sprite(), static_cast<int>(std::lround(box.w)),
                                           static_cast<int>(std::lround(box.h)));
  if (!picture.texture) {
    settleClear(false);
    drawPlaceholder(shown.apply(box), alpha);
    return;
  }
  settleClear(false);
  drawPicture(picture, rect, c, a);
}

void Renderer::drawPicture(const Picture& picture, const SDL_FRect& rect, const Color& color,
                           float alpha) {
  const Tint tint{channel(color.r), channel(color.g), channel(color.b), channel(alpha)};
  // SDL blends a colour-tinted picture with its general blit, one pixel at a time; the same
  // arithmetic done here skips transparent pixels and writes opaque ones. The software
  // renderer places a copy on whole pixels, truncated, and scales it when the sizes differ.
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  // The AND is 255 only when all three channels are, so an untinted picture stays with SDL. Sizes
  // are compared truncated, as the software renderer would place them: a rect 64.7 wide still
  // matches a 64-pixel picture.
  if (frame_ && picture.pixels && (tint.r & tint.g & tint.b) != 255 &&
      static_cast<int>(rect.w) == picture.width && static_cast<int>(rect.h) == picture.height) {
    // SDL may hold earlier draws in a queue; unless they are run now, they would land on top of
    // pixels blended directly.
    SDL_RenderFlush(renderer_);
    if (blendTinted(*picture.pixels, *frame_, x, y, tint)) return;
  }
  // The mods stay on the texture after the draw, so both are set each time, even for white, or the
  // last user's tint would show.
  SDL_SetTextureColorMod(picture.texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(picture.texture, tint.a);
  SDL_RenderCopyF(renderer_, picture.texture, nullptr, &rect);
}

void Renderer::drawPlaceholder(const PixelBox& box, float alpha) {
  // A magenta frame with a cross: plainly not a real sprite.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 255, 0, 255, channel(alpha));
  // A quarter of the shorter side, held between 1 and 4 pixels: a box of 10 x 100 gets edges 2.5
  // thick.
  const float t = std::max(1.0f, std::min({4.0f, box.w / 4, box.h / 4}));
  const SDL_FRect edges[4] = {{box.x, box.y, box.w, t},
                              {box.x, box.y + box.h - t, box.w, t},
                              {box.x, box.y, t, box.h},
                              {box.x + box.w - t, box.y, t, box.h}};
  SDL_RenderFillRectsF(renderer_, edges, 4);
  SDL_RenderDrawLineF(renderer_, box.x, box.y, box.x + box.w, box.y + box.h);
  SDL_RenderDrawLineF(renderer_, box.x + box.w, box.y, box.x, box.y + box.h);
}

void Renderer::drawLabel(const Label& label, const PixelBox& box, const ShownTransform& shown,
                         float alpha) {
  const Color c = label.color();
  const float a = c.a * alpha;
  if (label.text().empty() || a <= 0) return;
  const Picture text = texts_.get(label.shownText(), styleOf(label, box.w));
  if (!text.texture) return;
  // The text is placed in the laid-out box first and transformed afterwards, so it moves and
  // scales together with its object.
  const SDL_FRect rect =
      toSdl(shown.apply(placeText(label, box, float(text.width), float(text.height))));
  if (rect.w <= 0 || rect.h <= 0) return;
  settleClear(false);
  drawPicture(text, rect, c, a);
}

void Renderer::drawCaret(const InputField& field) {
  const Label* label = field.textLabel();
  // A focused field can be active while its text label is missing or hidden.
  if (!label || !label->object().activeInHierarchy()) return;
  const PixelBox box = boxOf(label->object());
  const TextStyle style = styleOf(*label, 0);
  const std::string& text = label->text();
  const float full = float(textWidth(text, style));
  const float lineHeight = std::round(style.pixelSize * 1.2f);
  const PixelBox line = placeText(*label, box, full, lineHeight);
  const bool rtl = label->direction() == TextDirection::RightToLeft;
  // The x of the boundary after `n` code points, from the text's reading start.
  auto edge = [&](int n) {
    // The prefix is cut at a byte offset, so a multi-byte character is not split. For a prefix 30
    // wide in a text of 100, the boundary is line.x + 30, or line.x + 70 when read from the right.
    const float w = float(textWidth(text.substr(0, utf8Offset(text, n)), style));
    return rtl ? line.x + full - w : line.x + w;
  };
  const Color c = label->color();
  settleClear(false);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (field.selectionStart() != field.selectionEnd()) {
    const float x0 = edge(field.selectionStart()), x1 = edge(field.selectionEnd());
    // In right-to-left text x falls as the index grows, so the left edge is the smaller of the two
    // and the width is taken as absolute.
    const SDL_FRect sel{std::min(x0, x1), line.y, std::abs(x1 - x0), lineHeight};
    SDL_SetRenderDrawColor(renderer_, 80, 140, 255, channel(0.4f));
    SDL_RenderFillRectF(renderer_, &sel);
  }
  const float width = std::max(2.0f, std::round(style.pixelSize / 16.0f));
  // Centred on the boundary between characters; a pixel size of 48 gives a width of 3, and small
  // text keeps 2.
  const SDL_FRect caret{edge(field.caretPosition()) - width / 2, line.y, width, lineHeight};
  SDL_SetRenderDrawColor(renderer_, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
  SDL_RenderFillRectF(renderer_, &caret);
}

}  // namespace tivrel::ui
