#pragma once
// The voices that sound together on the audio device and their mixing into its buffer. Not
// locked itself: the device calls it from the game under SDL_LockAudioDevice and mixes from its
// callback, so the two never overlap.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/audio/samples.h"

namespace tivrel::audio {

/// One started sound; 0 means "nothing is really playing".
using VoiceId = std::uint64_t;

class Mixer {
 public:
  /// Starts samples at volume (0..1), from their beginning; looping ones wrap until halted.
  VoiceId start(std::shared_ptr<const Samples> samples, bool loop, float volume);
  /// Stops, pauses, resumes or changes the volume of a voice; no effect once it has ended.
  void halt(VoiceId voice);
  void pause(VoiceId voice);
  void resume(VoiceId voice);
  void setVolume(VoiceId voice, float volume);
  /// Stops every voice.
  void haltAll();
  /// How many voices are sounding (started, not paused, not run out).
  int sounding() const;
  /// Fills out with the sum of the sounding voices, moving each on; silence when none.
  /// Voices that run out stay (ended) until the game's next start() drops them, so their
  /// samples are never freed here.
  void mix(std::int16_t* out, int count);

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const Samples> samples;
    size_t position = 0;
    int gain = 0;  // volume in 1/32768ths
    bool loop = false;
    bool paused = false;
    bool ended = false;
  };

  Voice* find(VoiceId voice);

  std::vector<Voice> voices_;
  std::vector<std::int32_t> sum_;
  VoiceId nextId_ = 1;
};

}  // namespace tivrel::audio
