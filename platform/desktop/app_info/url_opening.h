#pragma once
// Opening URLs on the desktop: web addresses go to the desktop's opener program as one
// argument (never through a shell); a store deep link "market://details?id=ID" becomes the
// store's web page for ID when the engine's store web host is set, and is refused (logged)
// otherwise.
#include <string>

#include "platform/task.h"

namespace tivrel {
class Engine;
}  // namespace tivrel

namespace tivrel::appinfo::desktop {

/// The program that opens the URLs this engine opens, found on PATH (default "xdg-open").
void setOpenerProgram(Engine& engine, std::string program);
/// The host of the store's web pages for the links this engine opens (empty, the default:
/// store links cannot be opened).
void setStoreWebHost(Engine& engine, std::string host);

/// The address the opener receives for url, with the store's web pages on storeWebHost (empty:
/// none), or why url is refused.
Result<std::string> desktopAddressFor(const std::string& url, const std::string& storeWebHost);
/// Opens url with the current engine's opener, a store link with its store web host; the task
/// completes with the opener's exit status, or fails (logged) when the URL is refused or the opener
/// cannot be started. Called off the main thread, the URL is opened from there (where the engine
/// is).
Task<int> openUrlTracked(const std::string& url);

}  // namespace tivrel::appinfo::desktop
