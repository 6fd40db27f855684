#pragma once
// A dialog drawn by the game: a modal overlay over the current scene, in the look of the
// game's own popups. A dimmed backdrop takes every click; a centred card holds the title, the
// message and the buttons. One or two buttons sit in a row read from the right, three are
// stacked from the top; the last one is the primary (green) button. A cancelable dialog is
// dismissed by a click on the backdrop. The overlay is the last root of the scene and goes
// with it: a scene change dismisses it.
//
// Objects, for tests and the driver: "NativeDialog" (the root), "NativeDialogBackdrop",
// "NativeDialogCard", "NativeDialogTitle", "NativeDialogMessage" and "NativeDialogButton0"
// … "NativeDialogButton2" in the request's order, each with its label below it.
#include <functional>

#include "platform/engine/engine_core.h"
#include "platform/native_dialog.h"

namespace tivrel::ui {

/// The theme the dialog is drawn in.
struct DialogLook {
  bool dark = false;
};

/// Builds the dialog as the last root of the engine's tree. `answered` is called once, on the
/// main thread: with the chosen button's id, or none when the dialog was dismissed or went
/// with its scene.
Object* showDialogOverlay(Engine& engine, const nativedialog::Request& request,
                          const DialogLook& look,
                          std::function<void(nativedialog::Answer)> answered);

}  // namespace tivrel::ui
