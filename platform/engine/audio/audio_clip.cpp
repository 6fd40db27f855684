#include "platform/engine/audio/audio_clip.h"

#include <map>

#include "platform/engine/audio/audio_device.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace tivrel::audio {
namespace {

std::map<std::string, std::shared_ptr<const AudioClip>>& cache() {
  static std::map<std::string, std::shared_ptr<const AudioClip>> clips;
  return clips;
}

// Decoded either way, for the length; the samples are kept only when they can be heard.
std::shared_ptr<const AudioClip> load(const std::string& resourcePath, const std::string& file) {
  std::string whyNot;
  auto samples = decodeWav(file, whyNot);
  if (!samples) {
    log::warning("[Audio] cannot load " + file + ": " + whyNot);
    return nullptr;
  }
  double seconds = secondsOf(*samples);
  if (!audiodevice::open()) samples.reset();
  return std::make_shared<const AudioClip>(AudioClip{resourcePath, std::move(samples), seconds});
}

}  // namespace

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
