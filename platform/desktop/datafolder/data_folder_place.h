#pragma once
// Where each platform keeps the data folder: the one part of platform/capture.h's
// datafolder::path() that differs between the desktop and the browser.
#include <string>

namespace tivrel::datafolder::place {

/// The folder used when the program named none.
std::string defaultPath();

/// Called once the folder exists, before the game reads from it.
void opened(const std::string& folder);

}  // namespace tivrel::datafolder::place
