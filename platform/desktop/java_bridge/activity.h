#pragma once
// What the desktop's alert dialogs need of the activity they are built on.
#include <memory>

#include "platform/java_bridge.h"

namespace tivrel::java::desktop {

/// The dialog that alert dialogs built on `context` show through: the one its activity was
/// given, else a new one of the platform's own.
std::shared_ptr<nativedialog::Dialog> dialogOf(const JavaObject& context);

}  // namespace tivrel::java::desktop
