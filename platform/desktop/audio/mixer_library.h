#pragma once
// SDL2_mixer, loaded when the audio device is first opened rather than with the program: the
// distribution's mixer links every codec it supports (MIDI synthesis, FLAC, MP3, Opus, Vorbis,
// tracker modules), a dozen libraries, while the game's sounds are all WAV, which the mixer
// reads itself. A run that plays no sound never loads any of them.
#include <SDL_mixer.h>

#include <string>

namespace tivrel::desktop {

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

/// The mixer, loaded on the first call; null (with the reason in whyNot) when it or one of its
/// functions is missing. Later calls answer the same without trying again.
const MixerLibrary* mixerLibrary(std::string& whyNot);

}  // namespace tivrel::desktop
