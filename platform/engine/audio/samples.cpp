#include "platform/engine/audio/samples.h"

#include <SDL.h>

#include <algorithm>

namespace tivrel::audio {
namespace {

struct WavBuffer {
  SDL_AudioSpec format{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  ~WavBuffer() { SDL_FreeWAV(bytes); }
};

}  // namespace

std::shared_ptr<const Samples> decodeWav(const std::string& file, std::string& whyNot) {
  // A compressed file's last block is padded; its "fact" chunk says how many frames are real,
  // which keeps a loop exactly as long as it was made.
  SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
  WavBuffer wav;
  if (!SDL_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1, &wav.format, &wav.bytes,
                      &wav.length)) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format.format, wav.format.channels, wav.format.freq, AUDIO_S16SYS,
                        kDeviceChannels, kDeviceRate) < 0) {
    whyNot = std::string("cannot convert: ") + SDL_GetError();
    return nullptr;
  }
  // Converted in place, in a buffer as large as the conversion needs on the way.
  std::vector<Uint8> bytes(static_cast<size_t>(wav.length) * static_cast<size_t>(cvt.len_mult));
  std::copy_n(wav.bytes, wav.length, bytes.begin());
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(wav.length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    whyNot = std::string("cannot convert: ") + SDL_GetError();
    return nullptr;
  }
  const auto converted = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
  auto first = reinterpret_cast<const std::int16_t*>(bytes.data());
  return std::make_shared<const Samples>(first, first + converted / sizeof(std::int16_t));
}

double secondsOf(const Samples& samples) {
  return static_cast<double>(samples.size()) / (kDeviceRate * kDeviceChannels);
}

}  // namespace tivrel::audio
