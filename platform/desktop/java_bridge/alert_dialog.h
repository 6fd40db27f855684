#pragma once
// The phone's alert dialog classes, shown on the desktop as native dialogs:
// "android.app.AlertDialog$Builder" (setTitle, setMessage, setPositiveButton,
// setNegativeButton, setNeutralButton, setCancelable, create), the "android.app.AlertDialog"
// it creates (show, on the UI thread) and "android.content.DialogInterface" with its
// BUTTON_POSITIVE, BUTTON_NEGATIVE and BUTTON_NEUTRAL ids. The chosen button's
// "android.content.DialogInterface$OnClickListener" gets onClick(dialog, id) on the UI thread.
#include <memory>

#include "platform/java_bridge.h"

namespace tivrel::java::desktop {

/// The definition of "android.app.AlertDialog$Builder".
std::shared_ptr<JavaClass::Definition> alertDialogBuilderClass();
/// The definition of "android.content.DialogInterface".
std::shared_ptr<JavaClass::Definition> dialogInterfaceClass();

}  // namespace tivrel::java::desktop
