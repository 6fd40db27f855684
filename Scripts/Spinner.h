#pragma once
// Turns a loader: while its object is shown and its image enabled, the image steps through the
// spinner's frames ("Images/Common/loader_1" to "_8") by game time.
#include "platform/engine.h"

namespace tivrel {

class Spinner : public Component {
 public:
  /// The spinner's frames and how many it shows a second.
  static constexpr int kFrames = 8;
  static constexpr double kFramesPerSecond = 12;

  /// Shows the frame of the current game time.
  void update() override;
};

}  // namespace tivrel
