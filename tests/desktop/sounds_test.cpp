// The game's sounds as shipped in resources/Sounds: small mono clips of the right lengths, and
// music that wraps around without a click.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/resources.h"

namespace tivrel {
namespace {

struct Clip {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

// The shipped sounds, from the resources folder the program finds by itself.
std::optional<Clip> loadClip(const std::string& path) {
  resources::setRoot("");
  auto file = resources::find(path);
  if (!file) return std::nullopt;
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file->c_str(), &wav, &buffer, &length)) return std::nullopt;
  Clip clip;
  clip.rate = wav.freq;
  clip.channels = wav.channels;
  if (wav.format == AUDIO_S16LSB) {
    auto* first = reinterpret_cast<const std::int16_t*>(buffer);
    clip.samples.assign(first, first + length / 2);
  }
  SDL_FreeWAV(buffer);
  return clip;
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
    EXPECT_EQ(clip->rate, 22050);
    EXPECT_EQ(clip->channels, 1);
    ASSERT_FALSE(clip->samples.empty()) << "expected 16-bit samples";
    EXPECT_GE(clip->seconds(), c.shortest);
    EXPECT_LE(clip->seconds(), c.longest);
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
    int loudest = 0;
    for (auto s : clip->samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 3000) << "the music is audible";
  }
}

}  // namespace
}  // namespace tivrel
