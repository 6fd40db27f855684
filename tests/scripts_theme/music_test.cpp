// The background music player: start-up, the mute switch, track changes, one copy only.
#include "Scripts/MusicHandler.h"
#include "tests/scripts_theme/scripts_fixture.h"

namespace tivrel::testing {
namespace {

// Each test builds a player as a scene would, drives it through its mute and track methods, and
// compares the source's state with the recorded history of started clips. The mute switch lives in
// the preferences, not in the player, so tests can set it before the player exists or change it
// behind the player's back. The history tells a fresh start from a resumed clip, which isPlaying()
// cannot.
class MusicTest : public ScriptsTest {
 protected:
  /// A player object as a scene holds it: tagged "Music", its source set to loop "Sounds/bg"
  /// and not to start by itself.
  MusicHandler* player() {
    Object* o = make("Music", nullptr, "Music");
    // Kept inactive while it is assembled, so that the player starts with its clip and flags in
    // place once the object is activated.
    o->setActive(false);
    auto* source = o->addComponent<AudioSource>();
    source->setPlayOnAwake(false);
    source->setLoop(true);
    source->setClip("Sounds/bg");
    auto* music = o->addComponent<MusicHandler>();
    o->setActive(true);
    return music;
  }

  /// The number of times the player's own clip was started from its beginning.
  static long trackStarts(const MusicHandler& music, const std::string& clip) {
    // Counts on this player's source only, so sounds from another source do not disturb the
    // numbers.
    const auto played = playedOn(music.audioSrc.get());
    return std::count(played.begin(), played.end(), clip);
  }
};

TEST_F(MusicTest, SetUpPlaysTheScenesClipAndLoadsBothTracks) {
  MusicHandler* music = player();
  ASSERT_TRUE(music->audioSrc);
  EXPECT_EQ(music->audioSrc.get(), music->getComponent<AudioSource>());
  EXPECT_TRUE(music->audioSrc->isPlaying());
  EXPECT_EQ(playedOn(music->audioSrc.get()), std::vector<std::string>{"Sounds/bg"});
  EXPECT_EQ(music->currentMusic, "home");
  const std::map<std::string, std::string> tracks = {{"home", "Sounds/bg"},
                                                     {"game", "Sounds/game"}};
  EXPECT_EQ(music->musics, tracks);
  EXPECT_TRUE(music->object().keptAcrossScenes());
}

TEST_F(MusicTest, MutedAtStartNothingPlaysUntilUnmuted) {
  preferences::setInt("muteMusic", 1);
  MusicHandler* music = player();
  EXPECT_TRUE(music->isMute());
  EXPECT_FALSE(music->audioSrc->isPlaying());
  // An empty history is stronger than a stopped source: it rules out a clip that started and was
  // then paused.
  EXPECT_TRUE(audio::history().empty());

  music->unmuteMusic();
  EXPECT_TRUE(music->audioSrc->isPlaying());
  // The default of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(preferences::getInt("muteMusic", -1), 0);
  EXPECT_FALSE(music->isMute());
  EXPECT_EQ(playedOn(music->audioSrc.get()), std::vector<std::string>{"Sounds/bg"});
}

TEST_F(MusicTest, OnlyTheValueOneMutes) {
  struct Case {
    const char* label;
    std::optional<int> value;
    bool mute;
  };
  const Case cases[] = {
      {"one", 1, true}, {"zero", 0, false}, {"two", 2, false}, {"absent", std::nullopt, false}};
  MusicHandler* music = player();
  // One player serves all the cases, which works because isMute() follows the preference at each
  // call and keeps no copy from start-up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.value)
      preferences::setInt("muteMusic", *c.value);
    else
      preferences::remove("muteMusic");
    EXPECT_EQ(music->isMute(), c.mute);
  }
}

TEST_F(MusicTest, MuteAndUnmutePauseAndResumeAndStoreTheSwitch) {
  MusicHandler* music = player();
  struct Step {
    bool mute;
    int stored;
    bool playing;
  };
  // Mutes, unmutes and mutes again, so both directions are tried from the state the previous step
  // left.
  for (const auto& s : {Step{true, 1, false}, Step{false, 0, true}, Step{true, 1, false}}) {
    SCOPED_TRACE(s.mute);
    music->toggleMuteMusic(s.mute);
    EXPECT_EQ(preferences::getInt("muteMusic", -1), s.stored);
    EXPECT_EQ(music->audioSrc->isPlaying(), s.playing);
  }
}

TEST_F(MusicTest, PlayAndPauseDoNothingWhileMuted) {
  MusicHandler* music = player();
  // Written directly to the preferences, because the player's own mute method would pause the
  // source as well and hide what Pause() does.
  preferences::setInt("muteMusic", 1);
  music->Pause();
  EXPECT_TRUE(music->audioSrc->isPlaying());
  preferences::setInt("muteMusic", 0);
  music->Pause();
  EXPECT_FALSE(music->audioSrc->isPlaying());
  // The source is paused by now, so a Play() that ignored the switch would be seen at once.
  preferences::setInt("muteMusic", 1);
  music->Play();
  EXPECT_FALSE(music->audioSrc->isPlaying());
}

TEST_F(MusicTest, ChangingTracksSwitchesAndTheCurrentTrackIsNotRestarted) {
  MusicHandler* music = player();
  struct Step {
    const char* track;
    const char* clip;
    long bgStarts, gameStarts;
  };
  // The counts add up over the steps. Start-up gives "Sounds/bg" its 1; going to "game" makes it 1
  // and 1, choosing "game" again leaves that, and returning to "home" gives 2 and 1.
  const Step steps[] = {
      {"home", "Sounds/bg", 1, 0},    // the first choice of "home" changes nothing
      {"game", "Sounds/game", 1, 1},  // the game screen
      {"game", "Sounds/game", 1, 1},  // chosen again: not restarted
      {"home", "Sounds/bg", 2, 1},    // back on the main screen
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.track);
    runSeconds(0.1);
    music->changeMusic(s.track);
    EXPECT_EQ(music->currentMusic, s.track);
    EXPECT_EQ(music->audioSrc->clip(), s.clip);
    EXPECT_TRUE(music->audioSrc->isPlaying());
    EXPECT_EQ(trackStarts(*music, "Sounds/bg"), s.bgStarts);
    EXPECT_EQ(trackStarts(*music, "Sounds/game"), s.gameStarts);
  }
}

TEST_F(MusicTest, ATrackChosenWhileMutedIsTheOneThatUnmutingStarts) {
  preferences::setInt("muteMusic", 1);
  MusicHandler* music = player();
  music->changeMusic("game");
  EXPECT_FALSE(music->audioSrc->isPlaying());
  music->unmuteMusic();
  // Only the chosen track is in the history, so the scene's own clip was never started, not even
  // briefly on unmuting.
  EXPECT_EQ(playedOn(music->audioSrc.get()), std::vector<std::string>{"Sounds/game"});
}

TEST_F(MusicTest, AStoppedSourceWithTheChosenClipIsStartedAgain) {
  MusicHandler* music = player();
  music->changeMusic("game");
  music->audioSrc->stop();
  // Set by hand so that "game" counts as a change although the source already holds its clip. The
  // second start then comes from the source being stopped: one for the first change, one for this.
  music->currentMusic = "home";
  music->changeMusic("game");
  EXPECT_TRUE(music->audioSrc->isPlaying());
  EXPECT_EQ(trackStarts(*music, "Sounds/game"), 2);
}

TEST_F(MusicTest, AnUnknownTrackIsLoggedAndChangesNothing) {
  MusicHandler* music = player();
  music->changeMusic("credits");
  EXPECT_EQ(music->currentMusic, "home");
  EXPECT_EQ(music->audioSrc->clip(), "Sounds/bg");
  EXPECT_EQ(logged_.at(LogLevel::Warning).size(), 1u);
}

TEST_F(MusicTest, ASecondPlayerRemovesItselfAndTheFirstKeepsPlaying) {
  MusicHandler* first = player();
  runSeconds(0.1);
  MusicHandler* second = player();
  // A Ref turns null when its object is destroyed; the raw pointer to the second player must not
  // be used after the next frame.
  Ref<Object> secondObject = &second->object();
  // The second player is silent at once, but its object goes away only during the following frame.
  EXPECT_FALSE(second->audioSrc->isPlaying());
  frame();
  EXPECT_FALSE(secondObject);
  EXPECT_TRUE(first->audioSrc->isPlaying());
  EXPECT_EQ(engine_->findAllWithTag("Music"), std::vector<Object*>{&first->object()});
  // One entry in the whole history: the first player's start. The second never played and did not
  // make the first start over.
  EXPECT_EQ(audio::history().size(), 1u);
}

}  // namespace
}  // namespace tivrel::testing
