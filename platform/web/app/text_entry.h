#pragma once
// Typing into the game's text fields in the browser: while a field has the focus, a hidden
// <input> of the page has it too, so a phone raises its keyboard (Hebrew included) and what is
// typed there reaches the field as typed text and Return, BackSpace and Escape keys.
#include "platform/engine/ui/display.h"

namespace tivrel::web {

/// Sends the hidden input's typing to display from now on.
void followTextEntry(ui::Display& display);

/// Gives the hidden input the focus while a field of the game has it; call between frames.
void syncTextEntry();

}  // namespace tivrel::web
