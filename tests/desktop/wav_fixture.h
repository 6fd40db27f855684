#pragma once
// Writes small 16-bit WAV clips for audio tests: given samples (interleaved when stereo) at a
// given rate, or a quiet mono 22050 Hz tone of a given length.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tivrel::testing {

inline void writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                     std::uint32_t rate = 22050, std::uint16_t channels = 1) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * 2 * channels);
  u16(static_cast<std::uint16_t>(2 * channels));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

inline void writeWav(const std::filesystem::path& path, double seconds) {
  std::vector<std::int16_t> tone(static_cast<size_t>(std::lround(seconds * 22050)));
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>(2000 * std::sin(static_cast<double>(i) * 0.1));
  writeWav(path, tone);
}

}  // namespace tivrel::testing
