#pragma once
// Audio: clips by resource path ("Sounds/pop") played by audio sources on objects. One
// implementation, on SDL2_mixer (the dummy driver headless), in platform/desktop/audio/.
#include "platform/desktop/audio/audio_source.h"
