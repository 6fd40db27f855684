// The effects player: one call per effect, overlapping effects on short-lived copies, the
// shared mute switch, one copy only.
#include "Scripts/Functions.h"
#include "Scripts/SoundHandler.h"
#include "tests/scripts_theme/scripts_fixture.h"

namespace tivrel::testing {
namespace {

class SoundsTest : public ScriptsTest {
 protected:
  /// A player object as a scene holds it: named and tagged "SoundHandler", with a silent source.
  SoundsHandler* player() {
    Object* o = make("SoundHandler", nullptr, "SoundHandler");
    // Kept inactive while it is put together, so that activation finds both components present and
    // playOnAwake already off.
    o->setActive(false);
    o->addComponent<AudioSource>()->setPlayOnAwake(false);
    auto* sounds = o->addComponent<SoundsHandler>();
    o->setActive(true);
    return sounds;
  }

  // Copies made for overlapping effects keep the tag, so this counts them along with the original,
  // which comes first.
  std::vector<Object*> players() const { return engine_->findAllWithTag("SoundHandler"); }
};

TEST_F(SoundsTest, EachCallPlaysItsEffectOnceAtTheVolumeGiven) {
  struct Case {
    void (*call)(Engine&, float);
    const char* clip;
    float volume;
  };
  const Case cases[] = {{Functions::playPop, "Sounds/pop", 0.15f},
                        {Functions::playTing, "Sounds/ting", 0.3f},
                        {Functions::playWin, "Sounds/win", 0.3f},
                        {Functions::playLose, "Sounds/lose", 0.05f}};
  SoundsHandler* sounds = player();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    // The history is cleared for each row, so the count of one below belongs to this call alone.
    audio::clearHistory();
    c.call(*engine_, c.volume);
    const auto& played = audio::history();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, c.clip);
    // With nothing else sounding, the effect must use the player's own source and not a copy.
    EXPECT_EQ(played[0].source, sounds->audioSrc.get());
    EXPECT_FLOAT_EQ(played[0].volume, c.volume);
    EXPECT_TRUE(played[0].oneShot);
    // One second outlasts the longest effect clip (0.5 s). Without the wait the next row would
    // find the source busy and play on a copy.
    runSeconds(1.0);  // every effect has ended
  }
  EXPECT_EQ(players().size(), 1u);
  EXPECT_TRUE(sounds->object().keptAcrossScenes());
}

// The third click comes two frames after the first, about 0.03 s into a clip of 0.25 s, so the
// source is still busy. The first click uses the player's own source and each later one gets a
// copy of its own.
TEST_F(SoundsTest, QuickClicksOverlapOnCopiesThatAreGoneAfterTwoSeconds) {
  SoundsHandler* sounds = player();
  for (int click = 0; click < 3; ++click) {
    Functions::playPop(*engine_, 0.15f);
    frame();  // the clicks come a frame apart, all within one click's length
  }
  const auto& played = audio::history();
  ASSERT_EQ(played.size(), 3u);
  std::vector<const AudioSource*> sources;
  for (const auto& p : played) {
    EXPECT_EQ(p.clip, "Sounds/pop");
    sources.push_back(p.source);
  }
  EXPECT_EQ(sources[0], sounds->audioSrc.get());
  EXPECT_NE(sources[1], sources[0]);
  EXPECT_NE(sources[2], sources[0]);
  EXPECT_NE(sources[2], sources[1]);

  const auto all = players();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], &sounds->object());
  int soundingNow = 0;
  for (Object* p : all) soundingNow += p->getComponent<AudioSource>()->isPlaying();
  EXPECT_EQ(soundingNow, 3);

  // About 0.05 s have passed since the first click. This brings the time to about 1.55 s, when
  // both copies still exist; the next 0.6 s lead to about 2.15 s, past the two seconds of the
  // later copy as well.
  runSeconds(1.5);
  EXPECT_EQ(players().size(), 3u);
  runSeconds(0.6);
  EXPECT_EQ(players(), std::vector<Object*>{&sounds->object()});
}

// 0.3 s is just longer than the 0.25 s clip, so the source is free again: it plays both clicks and
// no copy is made.
TEST_F(SoundsTest, AnEffectAfterTheLastOneEndedUsesThePlayerItself) {
  SoundsHandler* sounds = player();
  Functions::playPop(*engine_, 0.15f);
  runSeconds(kPopSeconds + 0.05);
  Functions::playPop(*engine_, 0.15f);
  EXPECT_EQ(playedOn(sounds->audioSrc.get()).size(), 2u);
  EXPECT_EQ(players().size(), 1u);
}

TEST_F(SoundsTest, AMutedPlayerPlaysNoEffects) {
  SoundsHandler* sounds = player();
  preferences::setInt("muteMusic", 1);
  EXPECT_TRUE(sounds->isMute());
  Functions::playPop(*engine_, 0.15f);
  Functions::playPop(*engine_, 0.15f);
  Functions::playWin(*engine_, 0.3f);
  EXPECT_TRUE(audio::history().empty());
  // Muted calls must not leave copies behind either, even when two clicks follow each other at
  // once.
  EXPECT_EQ(players().size(), 1u);

  // The switch is read from the preferences on each call, so clearing it takes effect without
  // telling the player.
  preferences::setInt("muteMusic", 0);
  Functions::playTing(*engine_, 0.3f);
  EXPECT_EQ(audio::history().size(), 1u);
}

// Both players exist for a while: at 1.9 s there are still two, at 2.1 s only the first. Code that
// looks for a player by tag must expect this overlap.
TEST_F(SoundsTest, ASecondPlayerRemovesItselfTwoSecondsLater) {
  SoundsHandler* first = player();
  player();
  runSeconds(1.9);
  EXPECT_EQ(players().size(), 2u);
  runSeconds(0.2);
  EXPECT_EQ(players(), std::vector<Object*>{&first->object()});
}

TEST_F(SoundsTest, WithoutAPlayerOrForAnUnknownEffectNothingPlaysAndItIsLogged) {
  Functions::playPop(*engine_, 0.15f);
  EXPECT_EQ(logged_.at(LogLevel::Warning).size(), 1u);
  // Called on the player directly, because no function in Functions is used for this name here.
  // The warning count is cumulative: one for the missing player, one for the unknown effect.
  player()->PlayOnce("fanfare", 1.0f);
  EXPECT_EQ(logged_.at(LogLevel::Warning).size(), 2u);
  EXPECT_TRUE(audio::history().empty());
}

}  // namespace
}  // namespace tivrel::testing
