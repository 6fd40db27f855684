#pragma once
// The audio source component: plays its clip (looping or once) and one-shot sounds on top.
// A sound counts as playing for its clip's length in game time (looping ones until stopped),
// so what the game sees is the same with a real device, the dummy driver or no device at all.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_device.h"
#include "platform/engine/object.h"

namespace tivrel {

namespace audio {
struct AudioClip;
}

class AudioSource : public Component {
 public:
  AudioSource() = default;
  /// Copies the settings (clip, loop, volume, play on awake); the copy is silent.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  /// The resource path of the clip that play() starts.
  const std::string& clip() const { return clip_; }
  /// Sets the clip; a different clip stops what the source's clip was playing.
  void setClip(const std::string& path);
  /// Whether play() repeats the clip until stopped.
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }
  /// The source's volume, 0..1; one-shots play at their own volume times this.
  float volume() const { return volume_; }
  void setVolume(float volume);
  /// Whether the clip starts when the source becomes enabled (off unless the scene sets it).
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }

  /// Starts the clip from its beginning, or resumes it when paused.
  void play();
  /// Pauses everything the source plays.
  void pause();
  /// Stops everything the source plays.
  void stop();
  /// True while the clip or a one-shot is sounding (not paused, not past its length).
  bool isPlaying() const;
  /// Plays clip once at volume, on top of whatever the source is playing.
  void playOneShot(const std::string& clip, float volume);

  /// Plays the clip when playOnAwake is set.
  void onEnable() override;
  /// Hidden or disabled: everything stops.
  void onDisable() override;
  /// Destroyed: everything stops.
  void onDestroy() override;
  /// Scene fields: clip, loop, volume, playOnAwake.
  void describe(Describer& d) override;

 private:
  struct Voice {
    audio::VoiceId id = 0;
    std::shared_ptr<const audio::AudioClip> clip;
    double startedAt = 0;  // game time, moved on by the time spent paused
    double pausedAt = -1;  // game time of the pause; negative while sounding
    bool loop = false;
    bool oneShot = false;
    float volume = 1;  // the one-shot's own volume (1 for the clip)
  };

  bool sounding(const Voice& v, double now) const;
  bool voiceOver(const Voice& v, double now) const;
  void startVoice(const std::string& path, bool loop, bool oneShot, float volume);
  void forgetFinished();
  void haltWhere(bool oneShots, bool clip);

  std::string clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool playOnAwake_ = false;
  std::vector<Voice> voices_;
};

namespace audio {
/// One sound that was started: its clip, the source, the volume asked for, and whether it
/// was a one-shot.
struct Played {
  std::string clip;
  const AudioSource* source;
  float volume;
  bool oneShot;
};
/// Every sound started since the last clearHistory(), in order.
const std::vector<Played>& history();
/// Forgets the history.
void clearHistory();
/// Registers AudioSource for scene data (fields clip, loop, volume, playOnAwake).
void registerComponents();
/// Stops every sound and closes the device (before SDL quits).
void shutdown();
}  // namespace audio

}  // namespace tivrel
