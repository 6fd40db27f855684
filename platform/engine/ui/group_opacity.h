#pragma once
// Opacity and interactivity for a whole subtree. Scene fields: "alpha" (0..1, multiplies the
// drawing of the object and its descendants), "interactable" (false: buttons and input fields
// below ignore clicks), "blocksRaycasts" (false: pointer clicks pass through the subtree).
#include "platform/engine/object.h"

namespace tivrel {

class GroupOpacity : public Component {
 public:
  /// The subtree's opacity, 0..1.
  float alpha() const { return alpha_; }
  void setAlpha(float a);
  /// False: controls in the subtree do not react.
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  /// False: pointer clicks pass through the subtree.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

  /// Scene fields.
  void describe(Describer& d) override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

namespace ui {
/// True unless an enabled GroupOpacity on the object or an ancestor is not interactable.
bool groupsAllowInteraction(const Object& object);
}  // namespace ui

}  // namespace tivrel
