#pragma once
// The arithmetic of rectangles and layout groups, one axis at a time (x and y are laid out the
// same way). Canvas space: layout units, y growing upwards.
#include <vector>

namespace tivrel::ui {

/// One axis of a rectangle: its lower edge and its extent.
struct Span {
  float min = 0;
  float size = 0;
  /// The upper edge.
  float max() const { return min + size; }
  bool operator==(const Span&) const = default;
};

/// How a rectangle sits on one axis of its parent.
struct AxisPlacement {
  float anchorMin = 0.5f;
  float anchorMax = 0.5f;
  float pivot = 0.5f;
  float sizeDelta = 100;
  float anchoredPosition = 0;
};

/// The span of a rectangle placed inside its parent's span.
Span placeOnAxis(Span parent, const AxisPlacement& p);

/// The size delta that gives the rectangle this size with its current anchors.
float sizeDeltaForSize(float parentSize, const AxisPlacement& p, float size);

/// The anchored position that puts the rectangle's lower edge at `min` (relative to the
/// parent's lower edge) for anchors collapsed at `anchor`.
float anchoredPositionForMin(float parentSize, float anchor, float pivot, float size, float min);

/// Where a group of children lines up on an axis: at the lower end, centred or the upper end.
enum class AxisAlign { Start, Center, End };

/// Children stacked along one axis (the main axis of a vertical or horizontal layout).
struct StackInput {
  float size = 0;                      ///< the group's extent on this axis
  float paddingStart = 0;              ///< padding at the side where the first child sits
  float paddingEnd = 0;                ///< padding at the far side
  float spacing = 0;                   ///< between neighbours
  AxisAlign align = AxisAlign::Start;  ///< where leftover space goes
  bool controlSize = false;            ///< the group sets the children's sizes
  bool forceExpand = false;            ///< leftover space is shared out among the children
};

/// Offsets from the start side (the first child's side) and sizes of the stacked children,
/// in child order, given each child's own size.
std::vector<Span> stackOnAxis(const StackInput& in, const std::vector<float>& ownSizes);

/// One child on the cross axis of a vertical or horizontal layout: its offset from the start
/// side and its size.
Span crossAxis(float size, float paddingStart, float paddingEnd, AxisAlign align, bool controlSize,
               bool forceExpand, float ownSize);

/// A grid's corner for its first cell.
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };

/// The grid settings that decide where cells go.
struct GridInput {
  float width = 0, height = 0;  ///< the group's size
  float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  float cellWidth = 100, cellHeight = 100;
  float spacingX = 0, spacingY = 0;
  GridCorner corner = GridCorner::UpperLeft;
  int columns = 0;                      ///< fixed column count; 0: as many as fit
  AxisAlign alignX = AxisAlign::Start;  ///< where the block of cells sits
  AxisAlign alignY = AxisAlign::Start;  ///< (Start = left / top)
};

/// A cell: x from the group's left edge, y from its top edge (downwards), both to the cell's
/// left and top edges.
struct GridCell {
  float left = 0;
  float top = 0;
  bool operator==(const GridCell&) const = default;
};

/// The cells of `count` children, filling rows first from the start corner.
std::vector<GridCell> gridCells(const GridInput& in, int count);

}  // namespace tivrel::ui
