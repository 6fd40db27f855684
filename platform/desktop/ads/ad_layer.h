#pragma once
// Keeps advertisement roots drawn over everything else: after every other root, in the order
// of their layers (a full-screen advertisement above the banner).
#include "platform/engine/object.h"

namespace tivrel::ads::desktop {

/// The drawing layers of advertisement roots; higher draws later.
enum class Layer { Banner = 1, FullScreen = 2 };

class AdLayer : public Component {
 public:
  explicit AdLayer(Layer layer) : layer_(layer) {}
  /// The layer this root draws in.
  Layer layer() const { return layer_; }
  /// Moves the advertisement roots after every other root when something came in between.
  void update() override;

 private:
  Layer layer_;
};

}  // namespace tivrel::ads::desktop
