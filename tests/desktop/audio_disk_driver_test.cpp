// The mixer's real output, through SDL's disk driver, which writes what the device would play
// to a file (16-bit mono at 22050 Hz, the device's format): effects, volume, two voices at once,
// silencing, and a music loop wrapping.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "tests/desktop/audio_scenario.h"

namespace tivrel::testing {
namespace {

const std::filesystem::path kOutput = std::filesystem::temp_directory_path() /
                                      ("tivrel-disk-audio-" + std::to_string(::getpid()) + ".raw");

// Chosen before anything opens the audio device; the short delay writes about ten times faster
// than real time.
const bool kDriverChosen = ::setenv("SDL_AUDIODRIVER", "disk", 1) == 0 &&
                           ::setenv("SDL_DISKAUDIOFILE", kOutput.c_str(), 1) == 0 &&
                           ::setenv("SDL_DISKAUDIODELAY", "5", 1) == 0;

// The last test's device closed and its file removed.
class RemoveOutput : public ::testing::Environment {
 public:
  void TearDown() override {
    audio::shutdown();
    std::filesystem::remove(kOutput);
  }
};
const auto* const kRemoveOutput = ::testing::AddGlobalTestEnvironment(new RemoveOutput);

// Frames the driver may have mixed before a change but not yet written to the file (its
// buffer, the one being written and the file's own buffering), with room to spare.
constexpr size_t kInFlight = 8192;

using Output = std::vector<std::int16_t>;

// Samples 1000, 1001, ...: every value tells its position in the clip.
std::vector<std::int16_t> ramp(size_t frames) {
  std::vector<std::int16_t> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = static_cast<std::int16_t>(1000 + i);
  return s;
}

size_t firstSound(const Output& out, size_t from = 0) {
  auto it = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(std::min(from, out.size())),
                         out.end(), [](std::int16_t s) { return s != 0; });
  return static_cast<size_t>(it - out.begin());
}

class DiskDriver : public AudioSourceTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDriverChosen);
    AudioSourceTest::SetUp();
    audio::shutdown();  // each test's device writes a new file
    ASSERT_TRUE(audio::audiodevice::open());
  }

  AudioSource* sourceOf(const std::string& name, const std::vector<std::int16_t>& samples,
                        bool loop) {
    writeWav(dir_.path() / "Sounds" / (name + ".wav"), samples);
    return makeSource("Sounds/" + name, loop);
  }

  // What the device has written so far.
  static Output written() {
    std::ifstream in(kOutput, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Output out(bytes.size() / 2);
    std::copy_n(bytes.data(), out.size() * 2, reinterpret_cast<char*>(out.data()));
    return out;
  }

  // The output once ready(output) holds; fails after a generous 30 s.
  static Output writtenWhen(const std::function<bool(const Output&)>& ready) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      Output out = written();
      if (ready(out)) return out;
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "the device wrote only " << out.size() << " frames";
        return out;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The output once it holds `frames` more after the first sound.
  static Output writtenPastFirstSound(size_t frames) {
    return writtenWhen([&](const Output& o) {
      size_t first = firstSound(o);
      return first < o.size() && o.size() - first >= frames;
    });
  }
};

TEST_F(DiskDriver, AnEffectIsMixedInWholeOnceAtItsVolume) {
  const auto clip = ramp(2000);
  for (float volume : {1.0f, 0.5f, 0.2f}) {
    SCOPED_TRACE(volume);
    audio::shutdown();
    AudioSource* s = sourceOf("ramp", clip, false);
    s->playOneShot("Sounds/ramp", volume);
    Output out = writtenPastFirstSound(clip.size() + kInFlight);
    size_t first = firstSound(out);
    ASSERT_LE(first + clip.size() + kInFlight, out.size());
    for (size_t i = 0; i < clip.size(); ++i) {
      ASSERT_NEAR(out[first + i], clip[i] * volume, 1.5) << "frame " << i;
    }
    EXPECT_EQ(firstSound(out, first + clip.size()), out.size()) << "silence after the effect";
  }
}

TEST_F(DiskDriver, VoicesAddUpAndALoudSumStopsAtTheLimit) {
  struct Case {
    std::int16_t a, b, sum;
  };
  for (const Case c :
       {Case{1000, 3000, 4000}, Case{20000, 25000, 32767}, Case{-20000, -25000, -32768}}) {
    SCOPED_TRACE(c.sum);
    audio::shutdown();
    // Long enough that the two overlap even when a buffer is mixed between the two starts.
    AudioSource* s = sourceOf("a", std::vector<std::int16_t>(6000, c.a), false);
    writeWav(dir_.path() / "Sounds" / "b.wav", std::vector<std::int16_t>(6000, c.b));
    s->play();
    s->playOneShot("Sounds/b", 1.0f);
    Output out = writtenPastFirstSound(6000 + kInFlight);
    std::set<std::int16_t> heard(out.begin(), out.end());
    EXPECT_TRUE(heard.count(c.sum));
    for (std::int16_t v : heard) {
      EXPECT_TRUE(v == 0 || v == c.a || v == c.b || v == c.sum) << v;
    }
  }
}

TEST_F(DiskDriver, MusicLoopsWrapWithoutAGap) {
  const auto clip = ramp(3000);
  AudioSource* music = sourceOf("music", clip, true);
  music->play();
  Output out = writtenPastFirstSound(4 * clip.size());
  size_t first = firstSound(out);
  for (size_t i = 0; i < 4 * clip.size(); ++i) {
    ASSERT_EQ(out[first + i], clip[i % clip.size()]) << "frame " << i;
  }
}

TEST_F(DiskDriver, SilencedMusicWritesSilenceAndComesBackWhereItShould) {
  const int length = 3000;
  const auto clip = ramp(length);
  struct Case {
    const char* name;
    std::function<void(AudioSource&)> silence;
    std::function<void(AudioSource&)> back;
    // The clip's frame heard first on coming back, from the last one heard; -1: any.
    std::function<int(int)> next;
  };
  const Case cases[] = {
      {"pause", [](AudioSource& s) { s.pause(); }, [](AudioSource& s) { s.play(); },
       [&](int last) { return (last + 1) % length; }},
      {"stop", [](AudioSource& s) { s.stop(); }, [](AudioSource& s) { s.play(); },
       [](int) { return 0; }},
      {"volume 0", [](AudioSource& s) { s.setVolume(0); }, [](AudioSource& s) { s.setVolume(1); },
       [](int) { return -1; }},  // the loop went on unheard
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio::shutdown();
    AudioSource* music = sourceOf("music", clip, true);
    music->play();
    writtenPastFirstSound(1);
    c.silence(*music);
    const size_t quietFrom = written().size() + kInFlight;
    Output out = writtenWhen([&](const Output& o) { return o.size() > quietFrom + kInFlight; });
    ASSERT_EQ(firstSound(out, quietFrom), out.size()) << "sound after silencing";
    size_t lastSound = quietFrom;  // just past the last frame heard
    while (lastSound > 0 && out[lastSound - 1] == 0) --lastSound;
    ASSERT_GT(lastSound, 0u);

    c.back(*music);
    out = writtenWhen([&](const Output& o) { return firstSound(o, quietFrom) < o.size(); });
    const int expected = c.next(out[lastSound - 1] - 1000);
    if (expected >= 0) {
      EXPECT_EQ(out[firstSound(out, quietFrom)] - 1000, expected);
    }
  }
}

TEST_F(DiskDriver, AClipOfAnotherRateAndLayoutPlaysConvertedForItsLength) {
  // 0.2 s of 44100 Hz stereo: 8820 frames of two samples.
  writeWav(dir_.path() / "Sounds" / "wide.wav", std::vector<std::int16_t>(2 * 8820, 8000), 44100,
           2);
  AudioSource* s = makeSource("Sounds/wide");
  s->play();
  const size_t expected = 4410;  // 0.2 s at the device's rate
  Output out = writtenPastFirstSound(expected + kInFlight);
  size_t first = firstSound(out);
  size_t end = first;
  while (end < out.size() && out[end] != 0) ++end;
  EXPECT_NEAR(static_cast<double>(end - first), expected, 32);
  EXPECT_NEAR(out[first + expected / 2], 8000, 80);
  EXPECT_EQ(firstSound(out, end + 64), out.size()) << "played once";
}

}  // namespace
}  // namespace tivrel::testing
