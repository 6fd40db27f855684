#pragma once
// How a label's text is set: direction and alignment.

namespace tivrel {

/// RightToLeft lays the characters out one after another from the right edge, with no
/// reordering of digit or Latin runs; LeftToRight is for numbers and Latin text.
enum class TextDirection { LeftToRight, RightToLeft };

/// Where the text sits in its rectangle: horizontal x vertical.
enum class TextAlign {
  TopLeft,
  TopCenter,
  TopRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

/// The horizontal part of an alignment: 0 left, 1 centre, 2 right.
inline int horizontalPart(TextAlign a) { return static_cast<int>(a) % 3; }
/// The vertical part of an alignment: 0 top, 1 middle, 2 bottom.
inline int verticalPart(TextAlign a) { return static_cast<int>(a) / 3; }

}  // namespace tivrel
