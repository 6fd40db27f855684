#pragma once
// The effects player: one copy for the whole run, on the object named and tagged
// "SoundHandler" that survives scene loads. An effect asked for while another still sounds
// plays on a copy of the whole object, which removes itself 2 seconds later.
#include <map>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"

namespace tivrel {

class SoundsHandler : public Component {
 public:
  /// The audio source on the same object.
  Ref<AudioSource> audioSrc;
  /// Effect name to the resource path of its clip: "pop", "ting", "win" and "lose".
  std::map<std::string, std::string> sounds;

  /// Plays the named effect once at `volume`, on a copy of this object when the source is
  /// busy, unless muted.
  void PlayOnce(const std::string& clip, float volume);
  /// True when the preference "muteMusic" is 1.
  bool isMute() const;

  /// Set-up: a second player removes itself 2 seconds later; survives scene loads; loads the
  /// effects.
  void awake() override;
};

}  // namespace tivrel
