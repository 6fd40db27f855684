#pragma once
// Sizes the game's on-screen keyboard to the screen when the game scene starts: the keyboard
// spans the width of the screen less a small margin, its widest row of letters fills that width
// with even gaps, every row ends flush with it (the keys that are not letters, enter and erase,
// take what their row's letters leave), and keys are at least 1.3 times as tall as wide.
#include <optional>

#include "platform/engine.h"

namespace tivrel {

/// The sizes the keyboard is given.
struct KeyboardFit {
  /// The width of the keyboard and of each of its rows.
  float width = 0;
  /// The width of a letter key.
  float keyWidth = 0;
  /// The height of every key and row.
  float keyHeight = 0;
};

/// Lays out `keyboard`: its active children with a HorizontalLayout are the rows, their
/// children the keys, a key with a LetterKey component a letter. `areaWidth` is the width to
/// span; rows keep their scene height when it is taller than 1.3 key widths. Returns the sizes
/// given; a keyboard without rows of letters is left as it is and gives none, as is one too
/// narrow for its keys (logged).
std::optional<KeyboardFit> fitKeyboard(Object& keyboard, float areaWidth);

}  // namespace tivrel
