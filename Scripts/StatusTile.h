#pragma once
// A tile of a screen that shows a letter result outside the board (the title's tiles, the
// samples that explain the colours): it takes the result's colour and ink in the player's
// palette when its scene starts. The object carries an image and, in its subtree, a label.
#include "platform/engine.h"

namespace tivrel {

class StatusTile : public Component {
 public:
  /// The result shown, as stored: 0 absent, 1 elsewhere, 2 in place; set in the scene.
  int result = 0;

  /// Colours the tile and its letter.
  void awake() override;
  /// Scene field "result".
  void describe(Describer& d) override;
};

}  // namespace tivrel
