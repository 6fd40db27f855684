#pragma once
// How the audio device reaches SDL2_mixer, which each platform provides: the desktop loads the
// distribution's mixer when the device first opens rather than with the program (it links every
// codec it supports, a dozen libraries, while the game's sounds are all WAV, which the mixer
// reads itself); the web build links its own mixer.
#include <SDL_mixer.h>

#include <string>

namespace tivrel::audio {

/// The mixer functions the audio device uses.
struct MixerLibrary {
  decltype(&Mix_OpenAudio) openAudio;
  decltype(&Mix_CloseAudio) closeAudio;
  decltype(&Mix_QuerySpec) querySpec;
  decltype(&Mix_AllocateChannels) allocateChannels;
  decltype(&Mix_LoadWAV) loadWav;
  decltype(&Mix_FreeChunk) freeChunk;
  decltype(&Mix_PlayChannel) playChannel;
  decltype(&Mix_Playing) playing;
  decltype(&Mix_HaltChannel) haltChannel;
  decltype(&Mix_Pause) pause;
  decltype(&Mix_Resume) resume;
  decltype(&Mix_Volume) volume;
};

/// The mixer, reached on the first call; null (with the reason in whyNot) when it or one of its
/// functions is missing. Later calls answer the same without trying again.
const MixerLibrary* mixerLibrary(std::string& whyNot);

}  // namespace tivrel::audio
