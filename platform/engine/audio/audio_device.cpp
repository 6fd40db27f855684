#include "platform/engine/audio/audio_device.h"

#include <SDL.h>

#include "platform/engine/audio/audio_clip.h"
#include "platform/log.h"

namespace tivrel::audio::audiodevice {
namespace {

// About 46 ms at 22050 Hz: short enough for a tap's sound to follow the tap.
constexpr Uint16 kBufferFrames = 1024;

struct Device {
  bool tried = false;
  bool subsystemStarted = false;
  SDL_AudioDeviceID id = 0;  // 0 while silent
  Mixer mixer;
};

// Never destroyed: SDL's audio thread may still be mixing while the process exits.
Device& device() {
  static Device& d = *new Device;
  return d;
}

void mixInto(void* userdata, Uint8* stream, int bytes) {
  static_cast<Mixer*>(userdata)->mix(reinterpret_cast<std::int16_t*>(stream),
                                     bytes / static_cast<int>(sizeof(std::int16_t)));
}

// Holds the callback off while the game changes the voices.
class Locked {
 public:
  Locked() { SDL_LockAudioDevice(device().id); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() { SDL_UnlockAudioDevice(device().id); }
  Mixer* operator->() const { return &device().mixer; }
};

}  // namespace

bool open() {
  Device& d = device();
  if (d.tried) return d.id != 0;
  d.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("[Audio] no audio (") + SDL_GetError() + "); playing silently");
    return false;
  }
  d.subsystemStarted = true;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kBufferFrames;
  want.callback = mixInto;
  want.userdata = &d.mixer;
  // No changes allowed: SDL converts to whatever the hardware takes.
  d.id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (d.id == 0) {
    // SDL's audio stays started until close(): stopping it waits for its device watch, up
    // to a tenth of a second, which start-up should not spend.
    log::warning(std::string("[Audio] cannot open audio (") + SDL_GetError() +
                 "); playing silently");
    return false;
  }
  SDL_PauseAudioDevice(d.id, 0);
  log::info(std::string("[Audio] opened with driver ") + SDL_GetCurrentAudioDriver());
  return true;
}

VoiceId start(std::shared_ptr<const Samples> samples, bool loop, float volume) {
  if (!samples || !open()) return 0;
  return Locked()->start(std::move(samples), loop, volume);
}

void halt(VoiceId voice) {
  if (voice != 0) Locked()->halt(voice);
}

void pause(VoiceId voice) {
  if (voice != 0) Locked()->pause(voice);
}

void resume(VoiceId voice) {
  if (voice != 0) Locked()->resume(voice);
}

void setVolume(VoiceId voice, float volume) {
  if (voice != 0) Locked()->setVolume(voice, volume);
}

int sounding() {
  if (device().id == 0) return 0;
  return Locked()->sounding();
}

void close() {
  Device& d = device();
  if (d.id != 0) SDL_CloseAudioDevice(d.id);
  if (d.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.mixer.haltAll();
  clearClipCache();
  d.tried = false;
  d.subsystemStarted = false;
  d.id = 0;
}

}  // namespace tivrel::audio::audiodevice
