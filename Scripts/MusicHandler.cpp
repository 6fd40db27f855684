/*
 * Keeps one player alive across scenes and moves it between tracks. awake() either removes a
 * surplus player or sets up the first; changeMusic() then swaps clips, and the mute methods act on
 * the source and store the preference that Play() and Pause() consult.
 */
#include "Scripts/MusicHandler.h"

#include "Scripts/SceneNames.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel {

void MusicHandler::awake() {
  audioSrc = getComponent<AudioSource>();
  if (engine().findAllWithTag(tags::Music).size() > 1) {
    // A later scene brought its own player: the first one stays and keeps playing.
    engine().destroy(&object());
    // Leaves before Play(), so the surplus player never starts a second track.
    return;
  }
  object().keepAcrossScenes();
  musics = {{"home", "Sounds/bg"}, {"game", "Sounds/game"}};
  if (!audioSrc) log::warning("The music player \"" + object().path() + "\" has no audio source");
  Play();
}

void MusicHandler::changeMusic(const std::string& music) {
  if (music == currentMusic) return;
  const auto track = musics.find(music);
  if (track == musics.end()) {
    log::warning("No music track named \"" + music + "\"");
    return;
  }
  if (audioSrc) {
    if (audioSrc->clip() != track->second) {
      audioSrc->setClip(track->second);
      Play();
    } else if (!audioSrc->isPlaying()) {
      Play();
    }
  }
  // Recorded while muted too: the clip is already swapped, so unmuting plays the right track.
  currentMusic = music;
}

bool MusicHandler::isMute() const { return preferences::getInt("muteMusic") == 1; }

void MusicHandler::Play() {
  if (audioSrc && !isMute()) audioSrc->play();
}

void MusicHandler::Pause() {
  if (audioSrc && !isMute()) audioSrc->pause();
}

void MusicHandler::muteMusic() {
  if (audioSrc) audioSrc->pause();
  preferences::setInt("muteMusic", 1);
}

void MusicHandler::unmuteMusic() {
  // Starts the source directly, because Play() would still read the stored mute at this point.
  if (audioSrc) audioSrc->play();
  preferences::setInt("muteMusic", 0);
}

void MusicHandler::toggleMuteMusic(bool value) {
  if (value)
    muteMusic();
  else
    unmuteMusic();
}

}  // namespace tivrel
