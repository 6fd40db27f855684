#pragma once
// Audio: clips by resource path ("Sounds/pop") played by audio sources on objects. One
// implementation, on SDL2_mixer (the dummy driver headless), in platform/engine/audio/.
#include "platform/engine/audio/audio_source.h"
