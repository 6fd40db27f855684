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
  audio::shutdown();
  LogCapture logged;
  AudioSource* s = makeSource("Sounds/tone");
  s->play();
  s->playOneShot("Sounds/click", 1.0f);
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(logged.count(LogLevel::Warning), 1);
  EXPECT_TRUE(logged.contains(LogLevel::Warning, "[Audio]"));
}

}  // namespace
}  // namespace tivrel::testing
