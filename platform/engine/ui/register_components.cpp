/*
 * Binds eight UI component classes to names in the component registry; the names are plain
 * strings, so renaming a class does not change the name it is registered under.
 */
#include "platform/engine/component_registry.h"
#include "platform/engine/ui/controls.h"
#include "platform/engine/ui/layout.h"

namespace tivrel::ui {

void registerComponents() {
  registerComponent<Image>("Image");
  registerComponent<Label>("Label");
  registerComponent<Button>("Button");
  registerComponent<InputField>("InputField");
  registerComponent<GroupOpacity>("GroupOpacity");
  registerComponent<VerticalLayout>("VerticalLayout");
  registerComponent<HorizontalLayout>("HorizontalLayout");
  registerComponent<GridLayout>("GridLayout");
}

}  // namespace tivrel::ui
