/*
 * Swaps the label's wording on awake when the colour-blind palette is the current one by then;
 * nothing here follows a later change of palette.
 */
#include "Scripts/PaletteText.h"

#include "Scripts/StatusColors.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

void PaletteText::awake() {
  if (currentPalette() != Palette::ColorBlind) return;
  if (Label* label = getComponent<Label>())
    label->setText(colorBlindText);
  else
    log::error("[PaletteText] " + object().path() + " has no label");
}

void PaletteText::describe(Describer& d) { d.field("colorBlindText", colorBlindText); }

}  // namespace tivrel
