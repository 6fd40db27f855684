#pragma once
// The page's life as the game's app events: hidden (another tab, the phone's home screen, a
// locked screen) is focus lost and pause, shown again is resume and focus; leaving the page
// for good is quit. A phone puts pages away without warning, so the game saves on pause.
#include "platform/engine/engine_core.h"

namespace tivrel::web {

/// Sends engine the app events of the page from now on.
void followPageLifecycle(Engine& engine);

}  // namespace tivrel::web
