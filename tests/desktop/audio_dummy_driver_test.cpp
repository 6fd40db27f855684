// The audio source with the dummy driver: sound really plays on the device's mixer.
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/desktop/audio_scenario.h"

namespace tivrel::testing {
namespace {

// Chosen before anything opens the audio device.
const bool kDriverChosen = ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

using DummyDriver = AudioSourceTest;

TEST_F(DummyDriver, SoundsOccupyMixerVoicesUntilStopped) {
  ASSERT_TRUE(kDriverChosen);
  // Clips far longer than the test takes, so none ends on its own in real time.
  writeWav(dir_.path() / "Sounds" / "long.wav", 3.0);
  AudioSource* music = makeSource("Sounds/tone", true);
  music->play();
  music->playOneShot("Sounds/long", 0.5f);
  music->playOneShot("Sounds/long", 0.5f);
  EXPECT_EQ(audio::audiodevice::sounding(), 3);
  music->pause();
  EXPECT_EQ(audio::audiodevice::sounding(), 0);
  music->play();
  EXPECT_EQ(audio::audiodevice::sounding(), 3);
  music->stop();
  EXPECT_EQ(audio::audiodevice::sounding(), 0);
}

// SDL's own sound server client brings FLAC, Vorbis and MP3 libraries with it; these come only
// with a mixer library.
TEST_F(DummyDriver, PlayingLoadsNoMixerLibrary) {
  AudioSource* s = makeSource("Sounds/tone", true);
  s->play();
  ASSERT_EQ(audio::audiodevice::sounding(), 1);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    for (const char* library : {"libSDL2_mixer", "libfluidsynth", "libinstpatch", "libmodplug",
                                "libopusfile", "libvorbisfile"}) {
      EXPECT_EQ(line.find(library), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace tivrel::testing
