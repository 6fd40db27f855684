#pragma once
// Sounds decoded for the audio device: 16-bit mono samples at the device's rate, whatever the
// file held (PCM or IMA ADPCM WAV, any rate or channel count SDL converts).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tivrel::audio {

/// The one format the device plays and every clip is decoded to.
inline constexpr int kDeviceRate = 22050;
inline constexpr int kDeviceChannels = 1;

/// A decoded sound, one sample per frame.
using Samples = std::vector<std::int16_t>;

/// The WAV file decoded to the device's format; null with the reason in whyNot when the file
/// is missing, not a WAV file SDL reads, or cannot be converted.
std::shared_ptr<const Samples> decodeWav(const std::string& file, std::string& whyNot);

/// How long the samples play, in seconds.
double secondsOf(const Samples& samples);

}  // namespace tivrel::audio
