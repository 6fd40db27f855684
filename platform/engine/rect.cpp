// Rectangle arithmetic in the anchor/pivot model.
#include "platform/engine/rect.h"

#include "platform/engine/engine_core.h"
#include "platform/engine/object.h"

namespace tivrel {

namespace {
Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

// A rect without an owner has no engine to notify, so its edits go unannounced.
void Rect::changed() {
  if (owner_) owner_->engine().markSceneChanged();
}

Vec2 Rect::offsetMin() const { return anchoredPosition_ - scale(sizeDelta_, pivot_); }

Vec2 Rect::offsetMax() const {
  return anchoredPosition_ + scale(sizeDelta_, Vec2{1 - pivot_.x, 1 - pivot_.y});
}

void Rect::setOffsetMin(Vec2 v) {
  // Measured before the size delta changes, because offsetMin() depends on it. Moving the corner
  // by 10 with pivot 0.25 shrinks the size by 10 and shifts the position by 7.5, so offsetMax()
  // stays put.
  Vec2 offset = v - offsetMin();
  setSizeDelta(sizeDelta_ - offset);
  setAnchoredPosition(anchoredPosition_ + scale(offset, Vec2{1 - pivot_.x, 1 - pivot_.y}));
}

void Rect::setOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  setSizeDelta(sizeDelta_ + offset);
  setAnchoredPosition(anchoredPosition_ + scale(offset, pivot_));
}

float Rect::parentSize(Axis axis) const {
  const Object* parent = owner_ ? owner_->parent() : nullptr;
  if (!parent) return 0;
  return axis == Axis::Horizontal ? parent->rect().width() : parent->rect().height();
}

float Rect::width() const {
  // The stored width is in screen pixels, hence the division. Once the data has changed it is
  // stale, and the width comes from anchors and size delta: a parent of 800, anchors 0 to 1 and a
  // delta of -20 give 780.
  if (computed_ && !dataChanged_) return cw_ / scale_;
  return sizeDelta_.x + parentSize(Axis::Horizontal) * (anchorMax_.x - anchorMin_.x);
}

float Rect::height() const {
  if (computed_ && !dataChanged_) return ch_ / scale_;
  return sizeDelta_.y + parentSize(Axis::Vertical) * (anchorMax_.y - anchorMin_.y);
}

void Rect::setSizeWithCurrentAnchors(Axis axis, float size) {
  Vec2 d = sizeDelta_;
  if (axis == Axis::Horizontal)
    d.x = size - parentSize(axis) * (anchorMax_.x - anchorMin_.x);
  else
    d.y = size - parentSize(axis) * (anchorMax_.y - anchorMin_.y);
  setSizeDelta(d);
}

std::array<Vec2, 4> Rect::worldCorners() const {
  float w = width() * scale_, h = height() * scale_;
  Vec2 o = computed_ ? Vec2{cx_, cy_} : Vec2{};
  return {o, Vec2{o.x, o.y + h}, Vec2{o.x + w, o.y + h}, Vec2{o.x + w, o.y}};
}

void Rect::setComputed(float x, float y, float w, float h, float scale) {
  // Cleared before the early return, so that width() and height() use the computed size again even
  // when layout arrives at the same rectangle.
  dataChanged_ = false;
  if (computed_ && cx_ == x && cy_ == y && cw_ == w && ch_ == h && scale_ == scale) return;
  computed_ = true;
  // Kept above zero because width() and height() divide by it.
  scale_ = scale > 0 ? scale : 1;
  cx_ = x;
  cy_ = y;
  cw_ = w;
  ch_ = h;
  changed();
}

// Going through the setters marks the data as changed and notifies the engine, but only for values
// that differ.
void Rect::copyDataFrom(const Rect& other) {
  setAnchorMin(other.anchorMin_);
  setAnchorMax(other.anchorMax_);
  setPivot(other.pivot_);
  setSizeDelta(other.sizeDelta_);
  setAnchoredPosition(other.anchoredPosition_);
  setShownScale(other.shownScale_);
  setShownOffset(other.shownOffset_);
}

}  // namespace tivrel
