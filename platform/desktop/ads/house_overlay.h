#pragma once
// The full-screen overlay of a house advertisement: the creative over a black backdrop, a
// countdown of seconds of game time and a close button that works from the start. It is a
// root of the current scene, drawn over everything, and goes with the scene.
#include <functional>
#include <string>

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/label.h"

namespace tivrel::ads::desktop {

/// What an overlay shows.
struct OverlayLook {
  /// The root object's name ("RewardedAd", "InterstitialAd").
  std::string name;
  /// The creative's sprite path.
  std::string creative;
  /// Seconds of game time until the advertisement counts as watched.
  double countdownSeconds = 5;
};

/// What an overlay reports.
struct OverlayEvents {
  /// The countdown reached zero.
  std::function<void()> onWatched;
  /// The overlay was closed (by its button or by the scene going); true when it was watched.
  std::function<void(bool watched)> onClosed;
};

/// The overlay's behaviour, on its root.
class HouseAdOverlay : public Component {
 public:
  HouseAdOverlay(double countdownSeconds, OverlayEvents events);
  /// Starts the countdown at the current game time.
  void awake() override;
  /// Advances the countdown label; reports the end once.
  void update() override;
  /// Reports the closing when the scene takes the overlay down.
  void onDestroy() override;
  /// Closes the overlay (the close button's action).
  void close();
  /// The label that shows the seconds left.
  void setCountdownLabel(Label* label) { label_ = Ref<Label>(label); }
  /// Whole seconds left on the countdown (0 once watched).
  int secondsLeft() const;

 private:
  void finish();
  double elapsed() const;

  double countdown_;
  OverlayEvents events_;
  Ref<Label> label_;
  double startTime_ = 0;
  bool watched_ = false;
  bool finished_ = false;
};

/// Builds the overlay as the last root of the engine's tree.
Object* buildOverlay(Engine& engine, const OverlayLook& look, OverlayEvents events);
/// True while an overlay is on screen.
bool overlayOnScreen();

}  // namespace tivrel::ads::desktop
