#pragma once
// Opens and closes a popup with motion. A popup is a full-screen object (the dimmed screen)
// whose children are its card: opening shows it and fades it in while the card grows to its
// size; closing lets clicks through at once, fades it out while the card shrinks a little, and
// then hides it. With motion reduced it is shown or hidden at once. The component puts itself
// on the popup the first time; a popup shown another way is shown at rest.
#include "platform/engine.h"

namespace tivrel {

class GroupOpacity;

class PopupMotion : public Component {
 public:
  /// Shows (`shown`) or hides the popup; null does nothing.
  static void setShown(Object* popup, bool shown);

  /// Shown again by any path: whole, opaque, taking clicks.
  void onEnable() override;

 private:
  Routine opening();
  Routine closing();
  /// The popup's opacity group, added the first time.
  GroupOpacity& opacity();
  /// Draws the popup at a point of its opening: 0 hidden, 1 at rest.
  void showAt(float t);
  /// Lets the popup take clicks, or lets them through.
  void takeClicks(bool on);

  RoutineHandle motion_;
  bool closing_ = false;
  /// How far open the popup is drawn, 0 to 1.
  float openness_ = 1;
};

}  // namespace tivrel
