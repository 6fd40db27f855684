/*
 * Stores a subtree's opacity settings and walks up the parents to decide whether controls may
 * react.
 */
#include "platform/engine/ui/group_opacity.h"

#include <algorithm>

namespace tivrel {

void GroupOpacity::setAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  // Compared after clamping, so setting 1.5 on an opaque group changes nothing.
  if (a == alpha_) return;
  alpha_ = a;
  markChanged();
}

void GroupOpacity::describe(Describer& d) {
  d.field("alpha", alpha_);
  d.field("interactable", interactable_);
  d.field("blocksRaycasts", blocksRaycasts_);
}

namespace ui {

bool groupsAllowInteraction(const Object& object) {
  for (const Object* o = &object; o; o = o->parent()) {
    const GroupOpacity* g = o->getComponent<GroupOpacity>();
    // A disabled group is skipped, but one further up can still forbid interaction.
    if (g && g->enabled() && !g->interactable()) return false;
  }
  return true;
}

}  // namespace ui
}  // namespace tivrel
