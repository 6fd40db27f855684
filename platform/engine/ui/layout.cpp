/*
 * Computes rectangles from the root down, starting from the canvas. Each object is placed within
 * its parent's span, an enabled layout group then writes its children's anchors, sizes and
 * positions, and the recursion reads what was just written. Groups gather their active children,
 * leave the stacking or grid arithmetic to helpers in the ui namespace, and write the results back
 * through place. Everything stays in layout units until setComputed receives scaled values.
 */
#include "platform/engine/ui/layout.h"

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/screen.h"

namespace tivrel {
namespace {

// Expects a row or column number from 0 to 2; anything but 0 and 1 gives End.
ui::AxisAlign alignOf(int part) {
  return part == 0 ? ui::AxisAlign::Start : part == 1 ? ui::AxisAlign::Center : ui::AxisAlign::End;
}

ui::AxisPlacement horizontal(const Rect& r) {
  return {r.anchorMin().x, r.anchorMax().x, r.pivot().x, r.sizeDelta().x, r.anchoredPosition().x};
}

ui::AxisPlacement vertical(const Rect& r) {
  return {r.anchorMin().y, r.anchorMax().y, r.pivot().y, r.sizeDelta().y, r.anchoredPosition().y};
}

template <class T>
void assign(const Component& owner, T& field, T value) {
  if (field == value) return;
  field = value;
  owner.markChanged();
}

// Computes the object's rectangle inside its parent's, lets its group place the children,
// then does the same for each child.
void layoutObject(Object& o, ui::Span parentX, ui::Span parentY, bool parentActive, float scale) {
  Rect& rect = o.rect();
  const ui::Span x = ui::placeOnAxis(parentX, horizontal(rect));
  const ui::Span y = ui::placeOnAxis(parentY, vertical(rect));
  // Only the stored result is scaled. The spans handed to the children stay in layout units, or
  // the scale would be applied again at each level.
  rect.setComputed(x.min * scale, y.min * scale, x.size * scale, y.size * scale, scale);
  // Inactive objects and their descendants still get rectangles, but no group among them arranges
  // its children.
  const bool active = parentActive && o.activeSelf();
  if (active) {
    LayoutGroup* group = o.getComponent<LayoutGroup>();
    // This must run before the recursion, which reads the anchors and sizes that arrange writes;
    // otherwise the children would be computed from the previous arrangement.
    if (group && group->enabled()) group->arrange(x, y);
  }
  for (size_t i = 0; i < o.childCount(); ++i) layoutObject(*o.child(i), x, y, active, scale);
}

void layoutRoot(Object& root) {
  const float scale = screen::scale();
  layoutObject(root, {0, screen::canvasWidth()}, {0, screen::canvasHeight()}, true, scale);
}

}  // namespace

void LayoutGroup::setPadding(Padding p) { assign(*this, padding_, p); }

void LayoutGroup::setChildAlignment(ChildAlignment a) { assign(*this, alignment_, a); }

void LayoutGroup::describe(Describer& d) {
  d.field("paddingLeft", padding_.left);
  d.field("paddingRight", padding_.right);
  d.field("paddingTop", padding_.top);
  d.field("paddingBottom", padding_.bottom);
  d.field("childAlignment", alignment_,
          {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
           "LowerLeft", "LowerCenter", "LowerRight"});
}

// An inactive child takes up no slot, and its rectangle's settings are left as they were.
std::vector<Object*> LayoutGroup::placedChildren() const {
  std::vector<Object*> placed;
  for (size_t i = 0; i < object().childCount(); ++i) {
    Object* c = object().child(i);
    if (c->activeSelf()) placed.push_back(c);
  }
  return placed;
}

void LayoutGroup::place(Object& child, ui::Span groupX, ui::Span groupY, float left, float top,
                        float width, float height) {
  Rect& r = child.rect();
  // With both anchors on one point, the size delta alone gives the child's size, whatever the size
  // of the group.
  r.setAnchorMin({0, 1});
  r.setAnchorMax({0, 1});
  r.setSizeDelta({width, height});
  // Here top counts downward while y grows upward, so it becomes a distance from the group's lower
  // edge: height 300, top 20 and a child 50 high give 230.
  const float minY = groupY.size - top - height;
  // The anchor arguments 0 and 1 must match the anchors set above, or the position would be worked
  // out from another point.
  r.setAnchoredPosition({ui::anchoredPositionForMin(groupX.size, 0, r.pivot().x, width, left),
                         ui::anchoredPositionForMin(groupY.size, 1, r.pivot().y, height, minY)});
}

// ChildAlignment runs row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 gives End across
// and 5 / 3 = 1 gives Center down. Reordering the enum would break both.
ui::AxisAlign LayoutGroup::alignX() const { return alignOf(static_cast<int>(alignment_) % 3); }
ui::AxisAlign LayoutGroup::alignY() const { return alignOf(static_cast<int>(alignment_) / 3); }

void StackLayout::setSpacing(float s) { assign(*this, spacing_, s); }
void StackLayout::setControlChildWidth(bool on) { assign(*this, controlWidth_, on); }
void StackLayout::setControlChildHeight(bool on) { assign(*this, controlHeight_, on); }
void StackLayout::setForceExpandWidth(bool on) { assign(*this, expandWidth_, on); }
void StackLayout::setForceExpandHeight(bool on) { assign(*this, expandHeight_, on); }

// The main axis is the stacking direction, where all children are solved together because they
// share the space. On the cross axis each child is solved alone.
void StackLayout::arrange(ui::Span x, ui::Span y) {
  const std::vector<Object*> children = placedChildren();
  std::vector<float> mainSizes;
  for (Object* c : children) {
    const Rect& r = c->rect();
    // Measured from the child's present anchors and size delta. Since place overwrites both, the
    // next pass measures the size given in this one.
    mainSizes.push_back(vertical_ ? ui::placeOnAxis(y, vertical(r)).size
                                  : ui::placeOnAxis(x, horizontal(r)).size);
  }
  const Padding& p = padding();
  ui::StackInput in;
  // Down a vertical stack, top takes the leading side and bottom the trailing one, so Start means
  // the upper edge.
  if (vertical_) {
    in = {y.size, float(p.top), float(p.bottom), spacing_, alignY(), controlHeight_, expandHeight_};
  } else {
    in = {x.size, float(p.left), float(p.right), spacing_, alignX(), controlWidth_, expandWidth_};
  }
  const std::vector<ui::Span> main = ui::stackOnAxis(in, mainSizes);
  for (size_t i = 0; i < children.size(); ++i) {
    const Rect& r = children[i]->rect();
    if (vertical_) {
      const ui::Span cross =
          ui::crossAxis(x.size, float(p.left), float(p.right), alignX(), controlWidth_,
                        expandWidth_, ui::placeOnAxis(x, horizontal(r)).size);
      // Main and cross trade places between the branches: here main supplies top and height, in
      // the other branch left and width.
      place(*children[i], x, y, cross.min, main[i].min, cross.size, main[i].size);
    } else {
      const ui::Span cross =
          ui::crossAxis(y.size, float(p.top), float(p.bottom), alignY(), controlHeight_,
                        expandHeight_, ui::placeOnAxis(y, vertical(r)).size);
      place(*children[i], x, y, main[i].min, cross.min, main[i].size, cross.size);
    }
  }
}

void StackLayout::describe(Describer& d) {
  LayoutGroup::describe(d);
  d.field("spacing", spacing_);
  d.field("controlChildWidth", controlWidth_);
  d.field("controlChildHeight", controlHeight_);
  d.field("forceExpandWidth", expandWidth_);
  d.field("forceExpandHeight", expandHeight_);
}

void GridLayout::setCellSize(Vec2 size) { assign(*this, cellSize_, size); }
void GridLayout::setSpacing(Vec2 s) { assign(*this, spacing_, s); }
void GridLayout::setStartCorner(ui::GridCorner c) { assign(*this, corner_, c); }
void GridLayout::setColumns(int n) { assign(*this, columns_, n); }

void GridLayout::arrange(ui::Span x, ui::Span y) {
  const std::vector<Object*> children = placedChildren();
  const Padding& p = padding();
  ui::GridInput in;
  in.width = x.size;
  in.height = y.size;
  in.padLeft = float(p.left);
  in.padRight = float(p.right);
  in.padTop = float(p.top);
  in.padBottom = float(p.bottom);
  in.cellWidth = cellSize_.x;
  in.cellHeight = cellSize_.y;
  in.spacingX = spacing_.x;
  in.spacingY = spacing_.y;
  in.corner = corner_;
  in.columns = columns_;
  in.alignX = alignX();
  in.alignY = alignY();
  // Padding and alignment are settled here, so the returned corners go to place as they are. Cells
  // are matched to children by index.
  const std::vector<ui::GridCell> cells = ui::gridCells(in, static_cast<int>(children.size()));
  for (size_t i = 0; i < children.size(); ++i) {
    // Each placed child takes the cell size; unlike in a stack, its own size is not consulted.
    place(*children[i], x, y, cells[i].left, cells[i].top, cellSize_.x, cellSize_.y);
  }
}

void GridLayout::describe(Describer& d) {
  LayoutGroup::describe(d);
  d.field("cellSize", cellSize_);
  d.field("spacing", spacing_);
  d.field("startCorner", corner_, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"});
  d.field("columns", columns_);
}

// Climbs to the root because an object's rectangle depends on its ancestors' rectangles and on the
// groups that place it. The cost is that of the whole tree, however small the object.
void rebuildLayoutNow(Object& object) {
  Object* root = &object;
  while (root->parent()) root = root->parent();
  layoutRoot(*root);
}

namespace ui {

void layoutAll(Engine& engine) {
  for (size_t i = 0; i < engine.rootCount(); ++i) layoutRoot(*engine.root(i));
}

}  // namespace ui
}  // namespace tivrel
