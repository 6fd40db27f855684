#pragma once
// Audio clips by resource path ("Sounds/pop"), loaded once and cached.
#include <memory>
#include <string>

#include "platform/engine/audio/samples.h"

namespace tivrel::audio {

/// A loaded sound: its samples for the device (none when the audio device is closed) and its
/// length, known either way.
struct AudioClip {
  /// The resource path it was loaded from.
  std::string path;
  /// The samples in the device's format; null when playing silently.
  std::shared_ptr<const Samples> samples;
  /// Length in seconds.
  double seconds = 0;
};

/// The clip at a resource path, from the cache or loaded now; null (logged) when it is missing
/// or unreadable.
std::shared_ptr<const AudioClip> loadClip(const std::string& resourcePath);
/// Drops every cached clip (before the device closes).
void clearClipCache();

}  // namespace tivrel::audio
