#pragma once
// The share library's class "com.lumetra.screenshotsharelibrary.ScreenshotSharer". Its static
// "shareScreenshot"(activity, imagePath, fileProviderAuthority, shareText) hands the picture
// and the text on as the platform shares (picture_share.h: the clipboard and the desktop's
// viewer, or the browser's Web Share API) and logs what it shared. A missing picture file is a
// JavaError.
#include <memory>

#include "platform/java_bridge.h"

namespace tivrel::java::desktop {

/// The definition of "com.lumetra.screenshotsharelibrary.ScreenshotSharer".
std::shared_ptr<JavaClass::Definition> screenshotSharerClass();

}  // namespace tivrel::java::desktop
