#include "platform/engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "platform/engine/audio/audio_device.h"
#include "platform/resources.h"

namespace tivrel::audio {
namespace {

std::map<std::string, std::shared_ptr<const AudioClip>>& cache() {
  static std::map<std::string, std::shared_ptr<const AudioClip>> clips;
  return clips;
}

double chunkSeconds(const Mix_Chunk& chunk) {
  int rate = 0, channels = 0, bytes = 0;
  if (!audiodevice::format(rate, channels, bytes) || rate * channels * bytes == 0) return 0;
  return static_cast<double>(chunk.alen) / (rate * channels * bytes);
}

// Without a device the mixer cannot decode, but a WAV header still tells the length.
double wavSeconds(const std::string& file) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) return 0;
  SDL_FreeWAV(buffer);
  int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
  return frameBytes > 0 && wav.freq > 0 ? static_cast<double>(length) / frameBytes / wav.freq : 0;
}

std::shared_ptr<const AudioClip> load(const std::string& resourcePath, const std::string& file) {
  if (!audiodevice::open()) {
    return std::make_shared<AudioClip>(resourcePath, nullptr, wavSeconds(file));
  }
  Mix_Chunk* chunk = audiodevice::loadWav(file);
  if (!chunk) return nullptr;
  return std::make_shared<AudioClip>(resourcePath, chunk, chunkSeconds(*chunk));
}

}  // namespace

AudioClip::AudioClip(std::string p, Mix_Chunk* c, double s)
    : path(std::move(p)), chunk(c), seconds(s) {}

AudioClip::~AudioClip() { audiodevice::freeChunk(chunk); }

// Cached by the file found, so a different resources folder gets its own clips.
std::shared_ptr<const AudioClip> loadClip(const std::string& resourcePath) {
  auto file = resources::find(resourcePath);
  if (!file) return nullptr;
  auto& clips = cache();
  if (auto it = clips.find(*file); it != clips.end()) return it->second;
  auto clip = load(resourcePath, *file);
  if (clip) clips.emplace(*file, clip);
  return clip;
}

void clearClipCache() { cache().clear(); }

}  // namespace tivrel::audio
