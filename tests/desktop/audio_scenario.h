/*
 * Drives AudioSource components inside a real Engine on a virtual clock and checks their playing
 * state, settings and entries in the play history. The fixture writes two short clips to a fresh
 * folder, makes that folder the resource root, builds the engine and clears the history. Tests
 * then make sources through one helper and pass game time by stepping whole frames, so nothing
 * waits in real time. The root and the history are shared by the whole process, which is why they
 * are set up again for each test. The tests are defined in this header, so a program that includes
 * it runs them all, and only one source file per program may do so.
 */
#pragma once
// The audio source's behaviour, shared by the suite with the dummy audio driver and the suite
// with no audio device at all: both must show the game the same state.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"
#include "tests/desktop/wav_fixture.h"

namespace tivrel::testing {

// Frames step the virtual clock by 1/60 s; lengths below are whole numbers of frames away
// from every check, so no check sits on a boundary.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeWav(dir_.path() / "Sounds" / "tone.wav", 0.5);
    writeWav(dir_.path() / "Sounds" / "click.wav", 0.05);
    resources::setRoot(dir_.path().string());
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 60.0));
    // The history outlives an engine, and plays left from an earlier test would upset the checks
    // on its size and order.
    audio::clearHistory();
  }
  // The engine goes first, while the clips and their root still exist; dir_ deletes the folder
  // only later, when the fixture is destroyed.
  void TearDown() override {
    engine_.reset();
    resources::setRoot("");
  }

  // The component is added before its settings, so playOnAwake has no effect at creation and waits
  // for the next time the object is enabled. The engine owns the object, so the pointer is good
  // only while both live.
  AudioSource* makeSource(const std::string& clip, bool loop = false, bool playOnAwake = false) {
    Object* o = engine_->createObject("Player");
    auto* s = o->addComponent<AudioSource>();
    s->setPlayOnAwake(playOnAwake);
    s->setClip(clip);
    s->setLoop(loop);
    return s;
  }
  void runSeconds(double seconds) {
    // Rounding keeps a product that lands just below a whole number from losing a frame: 0.2 s
    // gives 12 steps and 0.25 s gives 15.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) engine_->step();
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInGameTimeAndALoopUntilStopped) {
  struct Case {
    bool loop;
    double after;
    bool playing;
  };
  // The 0.5 s clip lasts 30 frames: after 12 it still plays, after 36 it has ended unless it
  // loops, and 3.0 s is six lengths of the loop.
  const Case cases[] = {
      {false, 0.2, true}, {false, 0.6, false}, {true, 0.6, true}, {true, 3.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.loop) + " after " + std::to_string(c.after));
    AudioSource* s = makeSource("Sounds/tone", c.loop);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    runSeconds(c.after);
    EXPECT_EQ(s->isPlaying(), c.playing);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayResumesIt) {
  AudioSource* s = makeSource("Sounds/tone");
  s->play();
  runSeconds(0.2);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  // The pause is twice the clip's length, so if paused time counted, the clip would be over when
  // play() resumes it.
  runSeconds(1.0);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  EXPECT_TRUE(s->isPlaying());
  runSeconds(0.25);  // 0.45 s of the 0.5 s clip heard
  EXPECT_TRUE(s->isPlaying());
  runSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndCountAsPlaying) {
  AudioSource* s = makeSource("Sounds/tone", true);
  s->setVolume(0.5f);
  s->play();
  s->playOneShot("Sounds/click", 0.15f);
  s->playOneShot("Sounds/click", 0.3f);
  // No frame has passed since the one-shots began, so silence here means that stop() ends them as
  // well as the loop.
  s->stop();
  EXPECT_FALSE(s->isPlaying());

  // A one-shot alone makes the source count as playing; the 0.05 s click is over well within the
  // 0.1 s that follows.
  s->playOneShot("Sounds/click", 0.3f);
  EXPECT_TRUE(s->isPlaying());
  runSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());

  const auto& h = audio::history();
  ASSERT_EQ(h.size(), 4u);
  // The history keeps plays that were stopped. A one-shot is recorded with the volume given in its
  // call, not scaled by the source's: 0.15 stays 0.15, not 0.075.
  const audio::Played expected[] = {{"Sounds/tone", s, 0.5f, false},
                                    {"Sounds/click", s, 0.15f, true},
                                    {"Sounds/click", s, 0.3f, true},
                                    {"Sounds/click", s, 0.3f, true}};
  for (size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h[i].clip, expected[i].clip);
    EXPECT_EQ(h[i].source, expected[i].source);
    EXPECT_FLOAT_EQ(h[i].volume, expected[i].volume);
    EXPECT_EQ(h[i].oneShot, expected[i].oneShot);
  }
}

TEST_F(AudioSourceTest, AMissingClipPlaysNothingAndIsLogged) {
  LogCapture logged;
  AudioSource* s = makeSource("Sounds/none");
  s->play();
  s->playOneShot("Sounds/also-none", 1.0f);
  EXPECT_FALSE(s->isPlaying());
  // A play that finds no clip leaves no entry in the history, only the warning.
  EXPECT_TRUE(audio::history().empty());
  EXPECT_TRUE(logged.contains(LogLevel::Warning, "Sounds/none"));
  EXPECT_TRUE(logged.contains(LogLevel::Warning, "Sounds/also-none"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
  AudioSource* s = makeSource("Sounds/tone", true, true);
  EXPECT_FALSE(s->isPlaying());  // the clip was set after the component was added
  s->object().setActive(false);
  s->object().setActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->object().setActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButStartsSilent) {
  AudioSource* s = makeSource("Sounds/tone", true);
  s->setVolume(0.25f);
  s->play();
  Object* copy = engine_->instantiate(s->object());
  auto* c = copy->getComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->clip(), "Sounds/tone");
  EXPECT_TRUE(c->loop());
  EXPECT_FLOAT_EQ(c->volume(), 0.25f);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_TRUE(s->isPlaying());

  // The copy gets a sound of its own before it is destroyed, to show that its end does not silence
  // the original.
  c->playOneShot("Sounds/click", 1.0f);
  engine_->destroyNow(copy);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, SceneDataSeesTheFourFields) {
  audio::registerComponents();
  const ComponentType* type = registry::findByName("AudioSource");
  ASSERT_NE(type, nullptr);
  auto made = type->make();
  // Notes the name of each field passed to it and leaves the values alone. The names are compared
  // as a list, so their order matters too.
  struct Names : Describer {
    std::vector<std::string> seen;
    void field(std::string_view n, std::string&) override { seen.emplace_back(n); }
    void field(std::string_view n, float&) override { seen.emplace_back(n); }
    void field(std::string_view n, bool&) override { seen.emplace_back(n); }
  } names;
  made->describe(names);
  EXPECT_EQ(names.seen, (std::vector<std::string>{"clip", "loop", "volume", "playOnAwake"}));
}

}  // namespace tivrel::testing
