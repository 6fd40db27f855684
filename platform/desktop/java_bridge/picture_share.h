#pragma once
// How each platform hands a shared picture and its text on: the one part of the share
// library's class (screenshot_sharer.h) that differs between the desktop and the browser.
#include <string>

namespace tivrel::java::desktop {

/// Shares the PNG file at imagePath (it exists) with shareText; what cannot be done is logged.
void sharePicture(const std::string& imagePath, const std::string& shareText);

}  // namespace tivrel::java::desktop
