/*
 * Plays short named effects through one lasting object, adding a short-lived copy when its source
 * is busy. Such a copy goes through awake() like the first player, finds more than one object with
 * the tag and schedules its own removal, so PlayOnce() never has to clean up.
 */
#include "Scripts/SoundHandler.h"

#include "Scripts/SceneNames.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel {

namespace {
// How long a second player (a copy made for an overlapping effect) lives.
constexpr double kExtraPlayerSeconds = 2;
}  // namespace

void SoundsHandler::awake() {
  audioSrc = getComponent<AudioSource>();
  if (engine().findAllWithTag(tags::SoundHandler).size() > 1)
    engine().destroy(&object(), kExtraPlayerSeconds);
  object().keepAcrossScenes();
  sounds = {{"pop", "Sounds/pop"},
            {"ting", "Sounds/ting"},
            {"win", "Sounds/win"},
            {"lose", "Sounds/lose"}};
  if (!audioSrc) log::warning("The effects player \"" + object().path() + "\" has no audio source");
}

void SoundsHandler::PlayOnce(const std::string& clip, float volume) {
  const auto effect = sounds.find(clip);
  if (effect == sounds.end()) {
    log::warning("No sound effect named \"" + clip + "\"");
    return;
  }
  AudioSource* source = audioSrc.get();
  // The copy's source is used for this call only; audioSrc still points at the original, which
  // takes the next effect if it is free.
  if (source && source->isPlaying()) {
    Object* copy = engine().instantiate(object(), object().parent());
    source = copy->getComponent<AudioSource>();
  }
  if (source && !isMute()) source->playOneShot(effect->second, volume);
}

bool SoundsHandler::isMute() const { return preferences::getInt("muteMusic") == 1; }

}  // namespace tivrel
