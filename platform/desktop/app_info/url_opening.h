#pragma once
// Opening URLs on the desktop: web addresses go to the desktop's opener program as one
// argument (never through a shell); a store deep link "market://details?id=ID" becomes the
// store's web page for ID when a store web host is set, and is refused (logged) otherwise.
#include <string>

#include "platform/task.h"

namespace tivrel::appinfo::desktop {

/// The program that opens URLs, found on PATH (default "xdg-open").
void setOpenerProgram(std::string program);
/// The host of the store's web pages (empty: store links cannot be opened).
void setStoreWebHost(std::string host);

/// The address the opener receives for url, or why url is refused.
Result<std::string> desktopAddressFor(const std::string& url);
/// Opens url; the task completes with the opener's exit status, or fails (logged) when the
/// URL is refused or the opener cannot be started.
Task<int> openUrlTracked(const std::string& url);

}  // namespace tivrel::appinfo::desktop
