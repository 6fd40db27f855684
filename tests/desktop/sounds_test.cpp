// The game's sounds as shipped in resources/Sounds: small compressed mono clips of the right
// lengths that the audio device decodes, and music that wraps around without a click.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/engine/audio/samples.h"
#include "platform/resources.h"

namespace tivrel {
namespace {

struct Clip {
  int rate = 0;      // the file's
  int channels = 0;  // the file's
  std::uintmax_t fileBytes = 0;
  audio::Samples samples;  // decoded for the device
  double seconds() const { return audio::secondsOf(samples); }
};

// The shipped sounds, from the resources folder the program finds by itself, decoded as the
// game decodes them.
std::optional<Clip> loadClip(const std::string& path) {
  resources::setRoot("");
  auto file = resources::find(path);
  if (!file) return std::nullopt;
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file->c_str(), &wav, &buffer, &length)) return std::nullopt;
  SDL_FreeWAV(buffer);
  std::string whyNot;
  auto samples = audio::decodeWav(*file, whyNot);
  if (!samples) return std::nullopt;
  return Clip{wav.freq, wav.channels, std::filesystem::file_size(*file), *samples};
}

TEST(Sounds, EveryClipIsSmallMonoAndAsLongAsItsUse) {
  struct Case {
    const char* path;
    double shortest;
    double longest;
  };
  const Case cases[] = {
      {"Sounds/pop", 0.01, 0.08}, {"Sounds/ting", 0.2, 1.5}, {"Sounds/win", 0.3, 2.0},
      {"Sounds/lose", 0.3, 2.0},  {"Sounds/bg", 8, 15},      {"Sounds/game", 8, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto clip = loadClip(c.path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->rate, audio::kDeviceRate);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_GE(clip->seconds(), c.shortest);
    EXPECT_LE(clip->seconds(), c.longest);
    // Compressed: well under the 16-bit samples it decodes to.
    EXPECT_LT(static_cast<double>(clip->fileBytes), 0.3 * 2 * clip->samples.size());
  }
}

TEST(Sounds, MusicWrapsAroundWithoutAJump) {
  for (const char* path : {"Sounds/bg", "Sounds/game"}) {
    SCOPED_TRACE(path);
    auto clip = loadClip(path);
    ASSERT_TRUE(clip && clip->samples.size() > 2);
    // Where the loop wraps, the last sample runs into the first as any two neighbours would.
    int wrapStep = std::abs(clip->samples.front() - clip->samples.back());
    EXPECT_LT(wrapStep, 300);
    // Notes of whole tenths of a second, and nothing after the last one: the loop has no gap.
    EXPECT_EQ(clip->samples.size() % (audio::kDeviceRate / 10), 0u) << clip->samples.size();
    int loudest = 0;
    for (auto s : clip->samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 3000) << "the music is audible";
  }
}

}  // namespace
}  // namespace tivrel
