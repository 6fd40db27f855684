/*
 * Computes positions and sizes for rectangles and groups of children from plain numbers, keeping
 * no state between calls. One part places a rectangle by its anchors and solves the same equations
 * backwards for a wanted size or edge. The other places children in a stack, across it or in a
 * grid, sharing leadingSpace to turn alignment into an offset.
 */
#include "platform/engine/ui/axis_layout.h"

#include <algorithm>
#include <cmath>

namespace tivrel::ui {

// With parent {0, 200}, anchors 0.25 and 0.75, pivot 0.5, size delta 10 and position 0, the
// anchors lie at 50 and 150, the size is 110 and the lower edge is 100 - 55 = 45.
Span placeOnAxis(Span parent, const AxisPlacement& p) {
  const float anchorLow = parent.min + p.anchorMin * parent.size;
  const float anchorHigh = parent.min + p.anchorMax * parent.size;
  const float size = anchorHigh - anchorLow + p.sizeDelta;
  const float pivotAt = anchorLow + (anchorHigh - anchorLow) * p.pivot + p.anchoredPosition;
  return {pivotAt - p.pivot * size, size};
}

float sizeDeltaForSize(float parentSize, const AxisPlacement& p, float size) {
  return size - (p.anchorMax - p.anchorMin) * parentSize;
}

float anchoredPositionForMin(float parentSize, float anchor, float pivot, float size, float min) {
  return min + pivot * size - anchor * parentSize;
}

namespace {

float leadingSpace(AxisAlign align, float leftover) {
  switch (align) {
    case AxisAlign::Start:
      return 0;
    case AxisAlign::Center:
      return leftover / 2;
    case AxisAlign::End:
      return leftover;
  }
  return 0;
}

}  // namespace

std::vector<Span> stackOnAxis(const StackInput& in, const std::vector<float>& ownSizes) {
  std::vector<Span> out;
  if (ownSizes.empty()) return out;
  const float n = static_cast<float>(ownSizes.size());
  const float inner = in.size - in.paddingStart - in.paddingEnd;
  const float gaps = in.spacing * (n - 1);
  float total = gaps;
  for (float s : ownSizes) total += s;
  // Size 300, spacing 10 and two children of 50 without padding leave 190, so each slot grows by
  // 95 to 145. Children that overflow get nothing extra and keep their sizes.
  const float extraEach = in.forceExpand ? std::max(0.0f, inner - total) / n : 0.0f;
  const float blockSize = total + extraEach * n;
  float at = in.paddingStart + leadingSpace(in.align, std::max(0.0f, inner - blockSize));
  for (float own : ownSizes) {
    const float slot = own + extraEach;
    if (in.controlSize) {
      out.push_back({at, slot});
    } else {
      // The child keeps its own size and is aligned within its widened slot.
      out.push_back({at + leadingSpace(in.align, slot - own), own});
    }
    at += slot + in.spacing;
  }
  return out;
}

Span crossAxis(float size, float paddingStart, float paddingEnd, AxisAlign align, bool controlSize,
               bool forceExpand, float ownSize) {
  const float inner = size - paddingStart - paddingEnd;
  const float childSize = controlSize && forceExpand ? inner : ownSize;
  return {paddingStart + leadingSpace(align, inner - childSize), childSize};
}

std::vector<GridCell> gridCells(const GridInput& in, int count) {
  std::vector<GridCell> out;
  if (count <= 0) return out;
  const float innerW = in.width - in.padLeft - in.padRight;
  int columns = in.columns;
  if (columns <= 0) {
    const float step = in.cellWidth + in.spacingX;
    // The last column needs no spacing after it, so one spacing is added before dividing: width
    // 320, cells 100 and spacing 10 give 330 / 110 = 3.
    columns = step > 0 ? static_cast<int>(std::floor((innerW + in.spacingX) / step)) : 1;
  }
  // At least one column even when no cell fits, which also keeps the divisions below from dividing
  // by zero.
  columns = std::clamp(columns, 1, count);
  // Rounds up: 7 cells in 3 columns take 3 rows.
  const int rows = (count + columns - 1) / columns;
  const float blockW = columns * in.cellWidth + (columns - 1) * in.spacingX;
  const float blockH = rows * in.cellHeight + (rows - 1) * in.spacingY;
  const float innerH = in.height - in.padTop - in.padBottom;
  const float startX = in.padLeft + leadingSpace(in.alignX, innerW - blockW);
  const float startY = in.padTop + leadingSpace(in.alignY, innerH - blockH);
  const bool fromRight = in.corner == GridCorner::UpperRight || in.corner == GridCorner::LowerRight;
  const bool fromBottom = in.corner == GridCorner::LowerLeft || in.corner == GridCorner::LowerRight;
  for (int i = 0; i < count; ++i) {
    int col = i % columns;
    int row = i / columns;
    // Mirrors the column, so an incomplete last row sits at the right.
    if (fromRight) col = columns - 1 - col;
    if (fromBottom) row = rows - 1 - row;
    out.push_back({startX + col * (in.cellWidth + in.spacingX),
                   startY + row * (in.cellHeight + in.spacingY)});
  }
  return out;
}

}  // namespace tivrel::ui
