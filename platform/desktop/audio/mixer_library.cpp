/*
 * Loads SDL2_mixer at run time and hands out its functions as one table, which bindAll fills by
 * symbol name and a function-local static keeps for the rest of the run.
 */
#include "platform/engine/audio/mixer_library.h"

#include "platform/desktop/shared_library/shared_library.h"

namespace tivrel::audio {
namespace {

bool bindAll(const desktop::SharedLibrary& mixer, MixerLibrary& f) {
  // The chain stops at the first name that fails to bind, so one absent function makes the whole
  // result false. A field added to MixerLibrary needs its own bind here.
  return mixer.bind("Mix_OpenAudio", f.openAudio) && mixer.bind("Mix_CloseAudio", f.closeAudio) &&
         mixer.bind("Mix_QuerySpec", f.querySpec) &&
         mixer.bind("Mix_AllocateChannels", f.allocateChannels) &&
         mixer.bind("Mix_LoadWAV", f.loadWav) && mixer.bind("Mix_FreeChunk", f.freeChunk) &&
         mixer.bind("Mix_PlayChannel", f.playChannel) && mixer.bind("Mix_Playing", f.playing) &&
         mixer.bind("Mix_HaltChannel", f.haltChannel) && mixer.bind("Mix_Pause", f.pause) &&
         mixer.bind("Mix_Resume", f.resume) && mixer.bind("Mix_Volume", f.volume);
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& whyNot) {
  static const desktop::LoadedFunctions<MixerLibrary> loaded("libSDL2_mixer-2.0.so.0", bindAll);
  return loaded.get(whyNot);
}

}  // namespace tivrel::audio
