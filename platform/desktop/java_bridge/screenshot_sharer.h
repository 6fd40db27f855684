#pragma once
// The share library's class "com.lumetra.screenshotsharelibrary.ScreenshotSharer" on the
// desktop. Its static "shareScreenshot"(activity, imagePath, fileProviderAuthority, shareText)
// puts the text on the clipboard, opens the picture with the desktop's viewer (xdg-open) and
// logs what it shared. A missing picture file is a JavaError; a missing clipboard or viewer
// is logged and the share goes on without it.
#include <memory>

#include "platform/java_bridge.h"

namespace tivrel::java::desktop {

/// The definition of "com.lumetra.screenshotsharelibrary.ScreenshotSharer".
std::shared_ptr<JavaClass::Definition> screenshotSharerClass();

}  // namespace tivrel::java::desktop
