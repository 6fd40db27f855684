#pragma once
// The desktop's stand-in for the phone's UI thread: one thread of its own, started on first
// use, that runs posted functions one after another (native dialogs block it while shown).
#include <functional>

namespace tivrel::java::desktop {

/// Queues fn to run on the UI thread. Safe from any thread. A function that throws is logged.
void postToUiThread(std::function<void()> fn);

}  // namespace tivrel::java::desktop
