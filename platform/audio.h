#pragma once
// Audio: clips by resource path ("Sounds/pop") played by audio sources on objects. One
// implementation, a small mixer on SDL's audio device (the dummy driver headless), in
// platform/engine/audio/.
#include "platform/engine/audio/audio_source.h"
