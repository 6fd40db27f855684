#pragma once
// UI controls, layout groups, the screen and its safe area, for scenes laid out on a canvas
// scaled to the screen. One implementation on SDL2 for every platform, in platform/engine/ui/.
#include "platform/engine/ui/controls.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/sprite_store.h"
