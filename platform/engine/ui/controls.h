#pragma once
// The UI controls: images, labels, buttons, input fields and group opacity, and their
// registration for scene data.
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/group_opacity.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/label.h"

namespace tivrel::ui {
/// Registers the UI component types under their scene names: "Image", "Label", "Button",
/// "InputField", "GroupOpacity", "VerticalLayout", "HorizontalLayout", "GridLayout".
void registerComponents();
}  // namespace tivrel::ui
