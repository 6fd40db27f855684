#pragma once
// Audio clips by resource path ("Sounds/pop"), loaded once and cached.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace tivrel::audio {

/// A loaded sound: its samples for the mixer (none when the audio device is closed) and its
/// length, known either way for WAV files.
struct AudioClip {
  /// Takes ownership of chunk (freed with the clip).
  AudioClip(std::string path, Mix_Chunk* chunk, double seconds);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  /// The resource path it was loaded from.
  const std::string path;
  /// The samples in the device's format; null when playing silently.
  Mix_Chunk* const chunk;
  /// Length in seconds.
  const double seconds;
};

/// The clip at a resource path, from the cache or loaded now; null (logged) when it is missing
/// or unreadable.
std::shared_ptr<const AudioClip> loadClip(const std::string& resourcePath);
/// Drops every cached clip (before the device closes).
void clearClipCache();

}  // namespace tivrel::audio
