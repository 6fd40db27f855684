#pragma once
// Writes small WAV clips for audio tests: 16-bit mono 22050 Hz, a quiet tone of a given length.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tivrel::testing {

inline void writeWav(const std::filesystem::path& path, double seconds) {
  const std::uint32_t rate = 22050;
  const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
  const std::uint32_t dataBytes = frames * 2;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(i * 0.1))));
  }
}

}  // namespace tivrel::testing
