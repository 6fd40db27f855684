#pragma once
// The background music player: one copy for the whole run, on an object tagged "Music" that
// survives scene loads. Plays the main screen's or the game screen's track unless the
// preference "muteMusic" is 1.
#include <map>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"

namespace tivrel {

class MusicHandler : public Component {
 public:
  /// The audio source on the same object.
  Ref<AudioSource> audioSrc;
  /// Track name to the resource path of its clip: "home" and "game".
  std::map<std::string, std::string> musics;
  /// The track last chosen.
  std::string currentMusic = "home";

  /// Switches to the named track; the current track again changes nothing.
  void changeMusic(const std::string& music);
  /// True when the preference "muteMusic" is 1.
  bool isMute() const;
  /// Starts the audio source unless muted.
  void Play();
  /// Pauses the audio source unless muted.
  void Pause();
  /// Pauses the audio source and stores "muteMusic" = 1.
  void muteMusic();
  /// Starts the audio source and stores "muteMusic" = 0.
  void unmuteMusic();
  /// `muteMusic()` when `value`, else `unmuteMusic()`.
  void toggleMuteMusic(bool value);

  /// Set-up: keeps only the first player, survives scene loads, loads the tracks and plays.
  void awake() override;
};

}  // namespace tivrel
