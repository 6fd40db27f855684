#pragma once
// Measures every text of a shown screen against what is drawn under it: each label's colour
// (with its own and its groups' opacity) against the drawn pixel at the middle of the label,
// taken from a frame drawn with the labels hidden. Labels inside hidden objects (popups,
// notices) are measured with those objects shown, one set of them at a time.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace tivrel::testing {

/// One text and what it is drawn on.
struct TextContrast {
  std::string path;  ///< the label's object
  std::string text;
  Color ink;     ///< the text colour as drawn (opacity applied over the ground)
  Color ground;  ///< the drawn pixel under the text
  double ratio = 0;
  double needed = 0;  ///< 4.5, or 3 for large text
};

/// Large text as readability guidelines count it (18 pt, or 14 pt bold) on a phone whose
/// 1080-pixel width is 411 density-independent pixels: 63 layout units, or 49 bold.
bool isLargeText(float fontSize, bool bold);

/// Measures every enabled label under `root` (shown), drawing frames of `engine`. Leaves the
/// tree as it found it.
std::vector<TextContrast> measureTexts(Engine& engine, Object& root);

/// The measured texts below their needed ratio, one line each, for a test message.
std::string failures(const std::vector<TextContrast>& texts);

/// The measured texts drawn on a near-white ground (relative luminance above 0.8), one line
/// each: on a dark screen such a control glares.
std::string onNearWhite(const std::vector<TextContrast>& texts);

}  // namespace tivrel::testing
