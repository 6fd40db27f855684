#pragma once
// Layout groups place their active children, and the layout pass computes every object's
// rectangle from its anchors, pivot, size delta and position. A group sets each child's
// anchors to its upper-left corner and its anchored position (and its size delta on the axes
// it controls), so a child's size delta reads back the size it was given.
//
// Scene fields of every group: "paddingLeft", "paddingRight", "paddingTop", "paddingBottom"
// (ints), "childAlignment" (UpperLeft … LowerRight). VerticalLayout / HorizontalLayout add
// "spacing", "controlChildWidth", "controlChildHeight", "forceExpandWidth",
// "forceExpandHeight"; GridLayout adds "cellSize", "spacing" (x, y), "startCorner"
// (UpperLeft, UpperRight, LowerLeft, LowerRight) and "columns" (0: as many as fit).
#include "platform/engine/object.h"
#include "platform/engine/ui/axis_layout.h"

namespace tivrel {

class Engine;

/// Space kept free inside a group's edges, in layout units.
struct Padding {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Padding&, const Padding&) = default;
};

/// Where a group's children line up inside it.
enum class ChildAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class LayoutGroup : public Component {
 public:
  /// The padding.
  const Padding& padding() const { return padding_; }
  void setPadding(Padding p);
  /// Where the children line up.
  ChildAlignment childAlignment() const { return alignment_; }
  void setChildAlignment(ChildAlignment a);

  /// Places the active children inside the group's rectangle (layout units).
  virtual void arrange(ui::Span x, ui::Span y) = 0;
  /// Scene fields.
  void describe(Describer& d) override;

 protected:
  /// The children the group places: the active ones.
  std::vector<Object*> placedChildren() const;
  /// Puts a child's upper-left corner at (left, top) from the group's upper-left corner.
  static void place(Object& child, ui::Span groupX, ui::Span groupY, float left, float top,
                    float width, float height);
  /// The alignment along x (Start = left) and y (Start = top).
  ui::AxisAlign alignX() const;
  ui::AxisAlign alignY() const;

 private:
  Padding padding_;
  ChildAlignment alignment_ = ChildAlignment::UpperLeft;
};

/// Children stacked in one direction.
class StackLayout : public LayoutGroup {
 public:
  /// Space between neighbours.
  float spacing() const { return spacing_; }
  void setSpacing(float s);
  /// The group sets the children's widths / heights.
  bool controlChildWidth() const { return controlWidth_; }
  void setControlChildWidth(bool on);
  bool controlChildHeight() const { return controlHeight_; }
  void setControlChildHeight(bool on);
  /// Free space is shared out among the children.
  bool forceExpandWidth() const { return expandWidth_; }
  void setForceExpandWidth(bool on);
  bool forceExpandHeight() const { return expandHeight_; }
  void setForceExpandHeight(bool on);

  /// Stacks the active children along the group's direction.
  void arrange(ui::Span x, ui::Span y) override;
  /// Scene fields.
  void describe(Describer& d) override;

 protected:
  /// A stack from the top down (vertical) or from left to right.
  explicit StackLayout(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
  float spacing_ = 0;
  bool controlWidth_ = false;
  bool controlHeight_ = false;
  bool expandWidth_ = true;
  bool expandHeight_ = true;
};

/// Children stacked from the top down.
class VerticalLayout : public StackLayout {
 public:
  VerticalLayout() : StackLayout(true) {}
};

/// Children stacked from left to right.
class HorizontalLayout : public StackLayout {
 public:
  HorizontalLayout() : StackLayout(false) {}
};

/// Children in a grid of equal cells, filling rows first.
class GridLayout : public LayoutGroup {
 public:
  /// The cells' size.
  Vec2 cellSize() const { return cellSize_; }
  void setCellSize(Vec2 size);
  /// Space between columns (x) and rows (y).
  Vec2 spacing() const { return spacing_; }
  void setSpacing(Vec2 s);
  /// The corner of the first cell.
  ui::GridCorner startCorner() const { return corner_; }
  void setStartCorner(ui::GridCorner c);
  /// The fixed number of columns; 0: as many as fit.
  int columns() const { return columns_; }
  void setColumns(int n);

  /// Puts the active children into the cells, filling rows first from the start corner.
  void arrange(ui::Span x, ui::Span y) override;
  /// Scene fields.
  void describe(Describer& d) override;

 private:
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{};
  ui::GridCorner corner_ = ui::GridCorner::UpperLeft;
  int columns_ = 0;
};

/// Lays out this object's whole tree at once.
void rebuildLayoutNow(Object& object);

namespace ui {
/// Lays out every root's tree on the canvas.
void layoutAll(Engine& engine);
}  // namespace ui

}  // namespace tivrel
