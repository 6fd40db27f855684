// The audio source when no audio device can be opened: silent, but the same observable state.
#include <cstdlib>

#include "tests/desktop/audio_scenario.h"

namespace tivrel::testing {
namespace {

// Chosen before anything opens the audio device: a driver that does not exist.
const bool kDriverChosen = ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1) == 0;

using NoDevice = AudioSourceTest;

TEST_F(NoDevice, TheMissingDeviceIsReportedOnce) {
  ASSERT_TRUE(kDriverChosen);
  struct Case {
    const char* driver;
    const char* file;  // where the disk driver would write
    const char* logged;
  };
  const Case cases[] = {
      {"no-such-driver", "", "[Audio] no audio"},
      // The driver starts, but its device cannot be opened.
      {"disk", "/nonexistent-folder/out.raw", "[Audio] cannot open audio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    audio::shutdown();
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    ::setenv("SDL_DISKAUDIOFILE", c.file, 1);
    LogCapture logged;
    AudioSource* s = makeSource("Sounds/tone");
    s->play();
    s->playOneShot("Sounds/click", 1.0f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio::audiodevice::sounding(), 0);
    EXPECT_EQ(logged.count(LogLevel::Warning), 1);
    EXPECT_TRUE(logged.contains(LogLevel::Warning, c.logged));
  }
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
}

}  // namespace
}  // namespace tivrel::testing
