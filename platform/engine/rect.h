#pragma once
// Every object's rectangle: anchors, pivot, size delta and anchored position in layout units,
// plus the world rectangle (screen pixels, y up from the bottom-left) that the layout pass
// computes from them each frame.
#include <array>
#include <cstdint>

#include "platform/engine/geometry.h"

namespace tivrel {

class Object;

class Rect {
 public:
  explicit Rect(Object* owner = nullptr) : owner_(owner) {}

  /// Lower-left anchor, as fractions of the parent's rectangle.
  Vec2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vec2 v) { assign(anchorMin_, v); }
  /// Upper-right anchor, as fractions of the parent's rectangle.
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vec2 v) { assign(anchorMax_, v); }
  /// The point the rectangle is positioned and sized around, as fractions of itself.
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 v) { assign(pivot_, v); }
  /// The size beyond the anchors' span.
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 v) { assign(sizeDelta_, v); }
  /// The pivot's position relative to the anchors' reference point.
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(Vec2 v) { assign(anchoredPosition_, v); }

  /// The lower-left corner's offset from the lower-left anchor.
  Vec2 offsetMin() const;
  /// The upper-right corner's offset from the upper-right anchor.
  Vec2 offsetMax() const;
  /// Moves the lower-left corner to this offset, keeping the upper-right corner.
  void setOffsetMin(Vec2 v);
  /// Moves the upper-right corner to this offset, keeping the lower-left corner.
  void setOffsetMax(Vec2 v);

  /// The current rectangle's width in layout units (from layout, or from the data once it
  /// changed since the last layout pass).
  float width() const;
  /// The current rectangle's height in layout units (as width()).
  float height() const;
  /// Sets the size along one axis, keeping the anchors (adjusts the size delta).
  void setSizeWithCurrentAnchors(Axis axis, float size);
  /// World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> worldCorners() const;

  /// Stores the world rectangle the layout pass computed (screen pixels, y up), with the
  /// screen pixels per layout unit it was computed at.
  void setComputed(float x, float y, float w, float h, float scale);

  /// Copies the layout data (not the computed rectangle or the owner) from another rect.
  void copyDataFrom(const Rect& other);

  /// How the object and its subtree are drawn beyond their layout, for motion: a scale about
  /// the pivot and a shift in layout units. Layout, hit tests and the computed rectangle do not
  /// see it.
  Vec2 shownScale() const { return shownScale_; }
  void setShownScale(Vec2 v) { assignShown(shownScale_, v); }
  Vec2 shownOffset() const { return shownOffset_; }
  void setShownOffset(Vec2 v) { assignShown(shownOffset_, v); }

 private:
  void assign(Vec2& field, Vec2 v) {
    if (field == v) return;
    field = v;
    dataChanged_ = true;
    changed();
  }
  void assignShown(Vec2& field, Vec2 v) {
    if (field == v) return;
    field = v;
    changed();
  }
  // Tells the owner's engine that the rectangle draws differently.
  void changed();
  float parentSize(Axis axis) const;

  Object* owner_;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{};
  Vec2 shownScale_{1, 1};
  Vec2 shownOffset_{};
  bool computed_ = false;
  bool dataChanged_ = false;  // the data moved on since the last layout pass
  float scale_ = 1;
  float cx_ = 0, cy_ = 0, cw_ = 0, ch_ = 0;
};

}  // namespace tivrel
