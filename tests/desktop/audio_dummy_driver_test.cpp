// The audio source on SDL2_mixer with the dummy driver: sound really plays on mixer channels.
#include <SDL_mixer.h>

#include <cstdlib>

#include "tests/desktop/audio_scenario.h"

namespace tivrel::testing {
namespace {

// Chosen before anything opens the audio device.
const bool kDriverChosen = ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

using DummyDriver = AudioSourceTest;

TEST_F(DummyDriver, SoundsOccupyMixerChannelsUntilStopped) {
  ASSERT_TRUE(kDriverChosen);
  // Clips far longer than the test takes, so none ends on its own in real time.
  writeWav(dir_.path() / "Sounds" / "long.wav", 3.0);
  AudioSource* music = makeSource("Sounds/tone", true);
  music->play();
  music->playOneShot("Sounds/long", 0.5f);
  music->playOneShot("Sounds/long", 0.5f);
  EXPECT_EQ(Mix_Playing(-1), 3);
  music->stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace tivrel::testing
