#include "platform/engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/mixer_library.h"
#include "platform/log.h"

namespace tivrel::audio::audiodevice {
namespace {

constexpr int kRate = 22050;
constexpr int kInitialChannels = 16;

struct Device {
  bool tried = false;
  bool opened = false;
  bool subsystemStarted = false;
  const MixerLibrary* mix = nullptr;  // set once the mixer is loaded
  VoiceId nextVoice = 1;
  std::vector<VoiceId> channelVoice;  // which voice owns each channel
};

Device& device() {
  static Device d;
  return d;
}

// The mixer's functions; only called while the device is open.
const MixerLibrary& mix() { return *device().mix; }

int toMixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The channel the voice still owns, or -1.
int channelOf(VoiceId voice) {
  if (voice == 0) return -1;
  auto& owners = device().channelVoice;
  auto it = std::find(owners.begin(), owners.end(), voice);
  return it == owners.end() ? -1 : static_cast<int>(it - owners.begin());
}

int freeChannel() {
  auto& owners = device().channelVoice;
  for (size_t c = 0; c < owners.size(); ++c) {
    if (!mix().playing(static_cast<int>(c))) return static_cast<int>(c);
  }
  size_t grown = owners.size() * 2;
  mix().allocateChannels(static_cast<int>(grown));
  int first = static_cast<int>(owners.size());
  owners.resize(grown, 0);
  return first;
}

}  // namespace

bool open() {
  Device& d = device();
  if (d.tried) return d.opened;
  d.tried = true;
  std::string whyNot;
  d.mix = mixerLibrary(whyNot);
  if (!d.mix) {
    log::warning("[Audio] no mixer library (" + whyNot + "); playing silently");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("[Audio] no audio (") + SDL_GetError() + "); playing silently");
    return false;
  }
  d.subsystemStarted = true;
  if (mix().openAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    log::warning(std::string("[Audio] cannot open audio (") + SDL_GetError() +
                 "); playing silently");
    return false;
  }
  mix().allocateChannels(kInitialChannels);
  d.channelVoice.assign(kInitialChannels, 0);
  d.opened = true;
  log::info(std::string("[Audio] opened with driver ") + SDL_GetCurrentAudioDriver());
  return true;
}

bool format(int& rate, int& channels, int& bytesPerSample) {
  if (!open()) return false;
  Uint16 fmt = 0;
  if (mix().querySpec(&rate, &fmt, &channels) == 0) return false;
  bytesPerSample = SDL_AUDIO_BITSIZE(fmt) / 8;
  return true;
}

VoiceId start(Mix_Chunk* chunk, bool loop, float volume) {
  if (!chunk || !open()) return 0;
  int channel = freeChannel();
  mix().volume(channel, toMixVolume(volume));
  if (mix().playChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log::warning(std::string("[Audio] cannot play: ") + SDL_GetError());
    return 0;
  }
  VoiceId voice = device().nextVoice++;
  device().channelVoice[static_cast<size_t>(channel)] = voice;
  return voice;
}

void halt(VoiceId voice) {
  int c = channelOf(voice);
  if (c < 0) return;
  mix().haltChannel(c);
  device().channelVoice[static_cast<size_t>(c)] = 0;
}

void pause(VoiceId voice) {
  if (int c = channelOf(voice); c >= 0) mix().pause(c);
}

void resume(VoiceId voice) {
  if (int c = channelOf(voice); c >= 0) mix().resume(c);
}

void setVolume(VoiceId voice, float volume) {
  if (int c = channelOf(voice); c >= 0) mix().volume(c, toMixVolume(volume));
}

Mix_Chunk* loadWav(const std::string& file) {
  if (!open()) return nullptr;
  Mix_Chunk* chunk = mix().loadWav(file.c_str());
  if (!chunk) log::warning("[Audio] cannot load " + file + ": " + SDL_GetError());
  return chunk;
}

void freeChunk(Mix_Chunk* chunk) {
  if (chunk && device().mix) mix().freeChunk(chunk);
}

void close() {
  Device& d = device();
  if (d.opened) mix().haltChannel(-1);
  clearClipCache();
  if (d.opened) mix().closeAudio();
  if (d.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d = Device{};
}

}  // namespace tivrel::audio::audiodevice
