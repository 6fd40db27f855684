#pragma once
// The desktop's stand-in for the phone's UI thread: one thread of its own, started on first
// use, that runs posted functions one after another (native dialogs block it while shown).
#include <chrono>
#include <functional>

namespace tivrel::java::desktop {

/// Queues fn to run on the UI thread. Safe from any thread. A function that throws is logged.
void postToUiThread(std::function<void()> fn);

/// At the program's end: drops what is queued and runs nothing posted from now on.
void closeUiThread();
/// Waits up to `limit` until no posted function is running (a dialog being shown blocks one);
/// true when none is.
bool waitUiThreadIdle(std::chrono::milliseconds limit);

}  // namespace tivrel::java::desktop
