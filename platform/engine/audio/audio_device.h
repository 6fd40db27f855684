#pragma once
// The one audio output: SDL's audio device, opened on first use, mixing the game's voices in its
// callback. When no device can be opened the game goes on silently: every call still succeeds
// and the callers keep the same state.
#include <memory>
#include <string>

#include "platform/engine/audio/mixer.h"
#include "platform/engine/audio/samples.h"

namespace tivrel::audio::audiodevice {

/// Opens the device when not yet tried; true when sound really plays.
bool open();
/// Starts samples at volume (0..1), looping until halted when loop; 0 when silent.
VoiceId start(std::shared_ptr<const Samples> samples, bool loop, float volume);
/// Stops, pauses, resumes or changes the volume of a voice; no effect once it has ended.
void halt(VoiceId voice);
void pause(VoiceId voice);
void resume(VoiceId voice);
void setVolume(VoiceId voice, float volume);
/// How many voices the device is sounding now (0 when silent).
int sounding();
/// Halts everything, drops the clip cache and closes the device (before SDL quits).
void close();

}  // namespace tivrel::audio::audiodevice
