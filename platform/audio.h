#pragma once
// Audio: clips loaded by resource path ("Sounds/pop"), played on audio sources that live on
// objects. SDL2_mixer underneath (the dummy driver headless). Tests can see what was played.
//
// Public contract (implemented in platform/engine/audio/):
// class AudioSource : Component
//   clip() / setClip(path), loop, volume, playOnAwake
//   void play(); void pause(); void stop(); bool isPlaying() const
//   void playOneShot(const std::string& clip, float volume)  (on top of what plays)
// namespace audio
//   struct Played { std::string clip; const AudioSource* source; float volume; bool oneShot; };
//   const std::vector<Played>& history(); void clearHistory();   (what was started)
#include "platform/engine/audio/audio_source.h"
