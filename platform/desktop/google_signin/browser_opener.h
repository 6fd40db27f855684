#pragma once
// Opening the sign-in page in the user's browser.
#include <functional>
#include <string>

namespace tivrel::desktop {

/// Opens a URL for the user; false when it could not be opened. Called on a worker thread.
using UrlOpener = std::function<bool(const std::string& url)>;

/// Opens the URL in the system browser by running xdg-open with the URL as its one argument
/// (no shell); true when xdg-open ran and succeeded.
bool openInSystemBrowser(const std::string& url);

}  // namespace tivrel::desktop
