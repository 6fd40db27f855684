/*
 * Adds up the playing voices sample by sample in 32 bits and clips the sum to 16 bits for the
 * output. Each voice carries its read position, so the next mix() goes on where the last one
 * stopped. A voice that runs out is only marked ended, and find() passes over it until it is
 * removed.
 */
#include "platform/engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tivrel::audio {
namespace {

constexpr int kFullGain = 1 << 15;  // a full-scale sample times this still fits 32 bits

int gainOf(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kFullGain));
}

}  // namespace

Mixer::Voice* Mixer::find(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(),
                         [&](const Voice& v) { return v.id == voice && !v.ended; });
  return it == voices_.end() ? nullptr : &*it;
}

VoiceId Mixer::start(std::shared_ptr<const Samples> samples, bool loop, float volume) {
  std::erase_if(voices_, [](const Voice& v) { return v.ended; });
  // Empty samples are refused because mix() reads the first sample right after wrapping a loop.
  if (!samples || samples->empty()) return 0;
  Voice v{nextId_++, std::move(samples)};
  v.gain = gainOf(volume);
  v.loop = loop;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::halt(VoiceId voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void Mixer::pause(VoiceId voice) {
  if (Voice* v = find(voice)) v->paused = true;
}

void Mixer::resume(VoiceId voice) {
  if (Voice* v = find(voice)) v->paused = false;
}

void Mixer::setVolume(VoiceId voice, float volume) {
  if (Voice* v = find(voice)) v->gain = gainOf(volume);
}

void Mixer::haltAll() { voices_.clear(); }

int Mixer::sounding() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return !v.ended && !v.paused; }));
}

void Mixer::mix(std::int16_t* out, int count) {
  const auto n = static_cast<size_t>(std::max(count, 0));
  sum_.assign(n, 0);
  for (Voice& v : voices_) {
    if (v.ended || v.paused) continue;
    const Samples& s = *v.samples;
    for (size_t i = 0; i < n; ++i) {
      // Tested before the read, so a voice whose last sample just fills the buffer is marked ended
      // only in the next call.
      if (v.position == s.size()) {
        if (!v.loop) {
          v.ended = true;
          break;
        }
        v.position = 0;
      }
      // At volume 0.5 the gain is 16384, so a sample of 10000 adds 5000.
      sum_[i] += s[v.position++] * v.gain / kFullGain;
    }
  }
  constexpr std::int32_t lo = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int16_t>::max();
  // Two voices at 30000 and 10000 sum to 40000, which becomes 32767 instead of wrapping to a
  // negative sample.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum_[i], lo, hi));
}

}  // namespace tivrel::audio
