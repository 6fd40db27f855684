#pragma once
// The one audio output: SDL2_mixer loaded and opened on first use, with voices that belong to
// whoever started them. When no device can be opened the game goes on silently: every call still
// succeeds and the callers keep the same state.
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace tivrel::audio {

/// One started sound on a mixer channel; 0 means "nothing is really playing".
using VoiceId = std::uint64_t;

namespace audiodevice {
/// Opens the device when not yet tried; true when sound really plays.
bool open();
/// The device's sample rate, channels and bytes per sample (false when closed).
bool format(int& rate, int& channels, int& bytesPerSample);
/// Decodes a WAV file for the open device; null (logged) when it cannot, or when closed.
Mix_Chunk* loadWav(const std::string& file);
/// Frees a chunk loadWav made (null: nothing).
void freeChunk(Mix_Chunk* chunk);
/// Starts chunk at volume (0..1), looping until halted when loop; 0 when silent or failed.
VoiceId start(Mix_Chunk* chunk, bool loop, float volume);
/// Stops, pauses, resumes or changes the volume of a voice; no effect once its channel has
/// been given to another voice.
void halt(VoiceId voice);
void pause(VoiceId voice);
void resume(VoiceId voice);
void setVolume(VoiceId voice, float volume);
/// Halts everything, drops the clip cache and closes the device (before SDL quits).
void close();
}  // namespace audiodevice

}  // namespace tivrel::audio
