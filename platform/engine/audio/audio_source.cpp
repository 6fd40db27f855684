/*
 * Tracks the voices each source has started and judges from the game clock whether they have
 * ended, while the device only makes them heard. play() and playOneShot() first drop finished
 * voices; a new sound is then loaded, started on the device and added to the source's list and to
 * one history shared by all sources. pause() notes the time, and play() shifts the start by the
 * time spent paused. Halting tells the device and forgets the voice in one step.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine_core.h"
#include "platform/log.h"

namespace tivrel {
namespace {

std::vector<audio::Played>& played() {
  static std::vector<audio::Played> list;
  return list;
}

double gameNow() { return Engine::exists() ? Engine::current().clock().gameTime() : 0.0; }

}  // namespace

// voices_ starts empty: a copied voice would carry the same device id, so either source stopping
// would silence the other.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() { haltWhere(true, true); }

void AudioSource::setClip(const std::string& path) {
  // Setting the same path again leaves a playing clip alone; one-shots go on in either case.
  if (path == clip_) return;
  haltWhere(false, true);
  clip_ = path;
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Each voice keeps its own volume apart from the source's, so a one-shot at 0.5 on a source at
  // 0.4 sounds at 0.2.
  for (const auto& v : voices_) audio::audiodevice::setVolume(v.id, v.volume * volume_);
}

bool AudioSource::voiceOver(const Voice& v, double now) const {
  // A loop has no end and a paused voice's time stands still, so neither is dropped as finished.
  if (v.loop || v.pausedAt >= 0) return false;
  return now >= v.startedAt + v.clip->seconds;
}

bool AudioSource::sounding(const Voice& v, double now) const {
  return v.pausedAt < 0 && !voiceOver(v, now);
}

void AudioSource::forgetFinished() {
  double now = gameNow();
  std::erase_if(voices_, [&](const Voice& v) { return voiceOver(v, now); });
}

void AudioSource::haltWhere(bool oneShots, bool clip) {
  std::erase_if(voices_, [&](const Voice& v) {
    bool match = v.oneShot ? oneShots : clip;
    if (match) audio::audiodevice::halt(v.id);
    return match;
  });
}

void AudioSource::startVoice(const std::string& path, bool loop, bool oneShot, float volume) {
  auto clip = audio::loadClip(path);
  if (!clip) {
    log::warning("[Audio] nothing to play for \"" + path + "\" on " + object().path());
    return;
  }
  Voice v;
  v.id = audio::audiodevice::start(clip->samples, loop, volume * volume_);
  v.clip = std::move(clip);
  v.startedAt = gameNow();
  v.loop = loop;
  v.oneShot = oneShot;
  v.volume = volume;
  voices_.push_back(std::move(v));
  // A one-shot is recorded at its own volume without the source's share; the clip is recorded at
  // the source's volume.
  played().push_back({path, this, oneShot ? volume : volume_, oneShot});
}

void AudioSource::play() {
  forgetFinished();
  auto paused = std::find_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return !v.oneShot && v.pausedAt >= 0; });
  if (paused == voices_.end()) {
    // With no paused clip voice, the clip restarts from its beginning; one-shots are left as they
    // are, even paused ones.
    haltWhere(false, true);
    if (!clip_.empty()) startVoice(clip_, loop_, false, 1.0f);
    return;
  }
  double now = gameNow();
  for (auto& v : voices_) {
    if (v.pausedAt < 0) continue;
    // A voice started at 10, paused at 12 and resumed at 20 gets the start 18, so 2 seconds still
    // count as played.
    v.startedAt += now - v.pausedAt;
    v.pausedAt = -1;
    audio::audiodevice::resume(v.id);
  }
  played().push_back({clip_, this, volume_, false});
}

void AudioSource::pause() {
  forgetFinished();
  double now = gameNow();
  for (auto& v : voices_) {
    if (v.pausedAt >= 0) continue;
    v.pausedAt = now;
    audio::audiodevice::pause(v.id);
  }
}

void AudioSource::stop() { haltWhere(true, true); }

bool AudioSource::isPlaying() const {
  double now = gameNow();
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return sounding(v, now); });
}

void AudioSource::playOneShot(const std::string& clip, float volume) {
  forgetFinished();
  startVoice(clip, false, true, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSource::onEnable() {
  if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::describe(Describer& d) {
  d.field("clip", clip_);
  d.field("loop", loop_);
  d.field("volume", volume_);
  d.field("playOnAwake", playOnAwake_);
}

namespace audio {

const std::vector<Played>& history() { return played(); }

void clearHistory() { played().clear(); }

void registerComponents() { registerComponent<AudioSource>("AudioSource"); }

void shutdown() { audio::audiodevice::close(); }

}  // namespace audio
}  // namespace tivrel
