// SDL2_mixer is linked into the web build: the audio device uses it directly.
#include "platform/engine/audio/mixer_library.h"

namespace tivrel::audio {

const MixerLibrary* mixerLibrary(std::string&) {
  static const MixerLibrary linked{
      &Mix_OpenAudio,   &Mix_CloseAudio, &Mix_QuerySpec,   &Mix_AllocateChannels,
      &Mix_LoadWAV,     &Mix_FreeChunk,  &Mix_PlayChannel, &Mix_Playing,
      &Mix_HaltChannel, &Mix_Pause,      &Mix_Resume,      &Mix_Volume};
  return &linked;
}

}  // namespace tivrel::audio
