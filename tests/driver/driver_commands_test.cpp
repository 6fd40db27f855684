// The driver's commands on the fixture scene, through the same dispatch the program uses.
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/motion.h"
#include "platform/preferences.h"
#include "tests/driver/driver_fixture.h"

namespace tivrel::testing {
namespace {

// Seconds become whole frames of 1/60: 0.5 s is 30 frames, while 0.01 s is only 0.6 of a frame and
// still costs a full one. "frames 0" is accepted and leaves the clock where it was.
TEST_F(DriverTest, FramesAndWaitRunFramesOfASixtiethOfASecond) {
  struct Case {
    const char* command;
    long long frames;
  };
  const Case cases[] = {
      {"frames 0", 0}, {"frames 5", 5}, {"wait 0.5", 30}, {"wait 0.01", 1}, {"wait 2", 120}};
  for (const auto& c : cases) {
    // The cases share one clock that keeps its count from case to case, so each is measured as a
    // difference from the values read just before its command.
    SCOPED_TRACE(c.command);
    long long before = clock_->frameCount();
    double gameBefore = clock_->gameTime();
    EXPECT_EQ(run(c.command), "ok");
    EXPECT_EQ(clock_->frameCount() - before, c.frames);
    EXPECT_NEAR(clock_->gameTime() - gameBefore, c.frames / 60.0, 1e-9);
  }
}

TEST_F(DriverTest, WaitAndSettleLetAnAnimationEndWhileFramesStaysExact) {
  Object* title = engine_->findByName("Title");
  ASSERT_NE(title, nullptr);
  Component* owner = title->components().front();
  float shown = -1;
  // Starts a fresh one-second tween on Title's first component. The callback writes the tween's
  // progress, 0 to 1, into `shown`, so a restart makes the value fall back once frames run.
  const auto animate = [&] { owner->startRoutine(motion::tween(1, [&](float t) { shown = t; })); };
  animate();
  EXPECT_EQ(run("frames 6"), "ok");
  EXPECT_GT(shown, 0.0f);
  EXPECT_LT(shown, 1.0f) << "frames stops halfway";
  const double before = clock_->gameTime();
  EXPECT_EQ(run("wait 0.1"), "ok");
  EXPECT_EQ(shown, 1.0f) << "wait runs on to the animation's end";
  // Six frames used 0.1 s of the tween, so about 0.9 s was left. The bound of 0.8 leaves room for
  // frame rounding yet lies far above the 0.1 s asked for, which shows the wait was extended.
  EXPECT_GE(clock_->gameTime() - before, 0.8);
  EXPECT_EQ(motion::running(), 0);

  animate();
  EXPECT_EQ(run("settle"), "ok");
  EXPECT_EQ(shown, 1.0f);
  animate();
  EXPECT_EQ(run("settle 0.2"), "timeout") << "an animation longer than the limit";
  // The limit of 0.2 s covered a fifth of the tween, so this settle without an argument still has
  // the rest of it to finish.
  EXPECT_EQ(run("settle"), "ok");
  EXPECT_EQ(run("settle x"), "error: settle expects optional seconds, 0 to 86400");
}

TEST_F(DriverTest, UntilRunsFramesUntilTheObjectIsActive) {
  EXPECT_EQ(run("active Later"), "false");
  EXPECT_EQ(run("until Later 2"), "ok");
  EXPECT_EQ(run("active Later"), "true");
  EXPECT_GE(clock_->gameTime(), 0.5);
  EXPECT_LT(clock_->gameTime(), 0.6);

  double before = clock_->gameTime();
  // Nothing in the scene activates Hidden, so the whole limit passes and the answer names the
  // object that was waited for.
  EXPECT_EQ(run("until Hidden 0.2"), "timeout Hidden");
  EXPECT_GE(clock_->gameTime() - before, 0.2);
}

class DriverBeforeTheFirstFrameTest : public DriverTest {
 protected:
  // The fixture reads this flag in SetUp, which GoogleTest calls after construction, so the
  // constructor is early enough to hold back the first frame.
  DriverBeforeTheFirstFrameTest() { firstFrameInSetUp_ = false; }
};

// Canvas is active as soon as the scene loads, yet before anything was drawn the command runs one
// frame. The second call finds the object already drawn and answers without another.
TEST_F(DriverBeforeTheFirstFrameTest, UntilAnObjectOfTheFirstSceneAnswersOnceItIsDrawn) {
  ASSERT_EQ(display_->framesDrawn(), 0);
  EXPECT_EQ(run("until Canvas"), "ok");
  EXPECT_EQ(display_->framesDrawn(), 1);
  EXPECT_EQ(run("until Canvas"), "ok");
  EXPECT_EQ(display_->framesDrawn(), 1) << "once drawn, an object already there needs no frame";
}

TEST_F(DriverTest, ClockSetsUtcNowWhichThenMovesWithGameTime) {
  EXPECT_EQ(run("clock 2025-01-31T21:00:00Z"), "ok");
  const UtcTime set = clock_->utcNow();
  // The count is in milliseconds since the start of 1970, so the given second of UTC must come out
  // exactly.
  EXPECT_EQ(set.time_since_epoch().count(), 1738357200000LL);
  EXPECT_EQ(run("wait 1"), "ok");
  // Sixty frames add up to 1000 ms; the tolerance of one covers rounding of sixtieths of a second
  // to whole milliseconds.
  EXPECT_NEAR(static_cast<double>((clock_->utcNow() - set).count()), 1000, 1);
  // February 29 is valid in a leap year, and the fraction .5 must survive as 500 ms.
  EXPECT_EQ(run("clock 2024-02-29T23:59:59.5Z"), "ok");
  EXPECT_EQ(clock_->utcNow().time_since_epoch().count() % 1000, 500);
}

TEST_F(DriverTest, ClickPressesAButtonAsAPointerWould) {
  EXPECT_EQ(run("click Go"), "ok");
  EXPECT_EQ(run("click Go"), "ok");
  EXPECT_EQ(run("text Clicks"), "2");

  EXPECT_EQ(run("click Locked"), "error: the button \"Locked\" is not interactable");
  EXPECT_EQ(run("click Covered"), "error: \"Covered\" is covered by \"Cover\"");
  // Go, Locked and Covered all increment the same counter, so a count still at 2 proves that
  // neither refused click reached its button.
  EXPECT_EQ(run("text Clicks"), "2");
}

TEST_F(DriverTest, TypeAndKeyEditTheInputField) {
  EXPECT_EQ(run("type אב c"), "ok");  // no field focused: the first one takes it
  auto* field = engine_->findByName("Field")->getComponent<InputField>();
  EXPECT_TRUE(field->focused());
  EXPECT_EQ(field->text(), "אב c");
  // The two BackSpaces take off the "c" and then the space, which leaves the two Hebrew letters
  // whole.
  EXPECT_EQ(run("key BackSpace"), "ok");
  EXPECT_EQ(run("key BackSpace"), "ok");
  EXPECT_EQ(field->text(), "אב");
  EXPECT_EQ(run("key Return"), "ok");
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(run("frames 1"), "ok");
  EXPECT_EQ(run("text Field"), "אב");
}

// Go has no Label of its own, so its text comes from the child GoLabel. A missing object counts as
// not active, while asking for its rect is an error. Locked's Image sets neither color nor sprite,
// hence opaque white and "none".
TEST_F(DriverTest, QueriesReadWhatTheSceneShows) {
  struct Case {
    const char* command;
    const char* answer;
  };
  // Go's rect, traced: its anchors span x 0 to 0.5 and y 0.6 to 0.7, a box of 100 x 40 pixels
  // whose top is 0.3 x 400 = 120 pixels down. The delta of 100 units is 17.1 pixels, about 8.55 on
  // each side, which gives -9, 111, 117 and 57 after rounding.
  const Case cases[] = {
      {"text Title", "שלום"},
      {"text Go", "לך"},
      {"active Canvas", "true"},
      {"active Hidden", "false"},
      {"active Nobody", "false"},
      {"color Go", "#30B800CC"},
      {"color Locked", "#FFFFFFFF"},
      {"sprite Go", "Images/go"},
      {"sprite Locked", "none"},
      // From the screen's top-left (200 x 400 pixels, 0.171 a layout unit): the anchors' box,
      // y up, grown by the default size delta of 100 units.
      {"rect Title", "-9 -9 217 57"},
      {"rect Go", "-9 111 117 57"},
      {"rect Locked", "91 111 117 57"},
      {"rect Nobody", "error: no active object named \"Nobody\""},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.command), c.answer) << c.command;
}

// Each level indents by two spaces, a tag follows "#", and a quoted text appears only on an object
// that carries a Label itself: GoLabel has one, Go doesn't. Hidden and Later are inactive and so
// absent. Reordering the scene's objects changes this answer.
TEST_F(DriverTest, TreeListsActiveObjectsWithTagsAndLabels) {
  EXPECT_EQ(run("tree"),
            "Canvas\n"
            "  Title #Heading \"שלום\"\n"
            "  Clicks \"0\"\n"
            "  Go\n"
            "    GoLabel \"לך\"\n"
            "  Locked\n"
            "  Covered\n"
            "  Cover\n"
            "  Field\n"
            "    FieldText \"\"\n"
            ".");
}

// An integer and a string holding the same digit answer alike, so the stored type doesn't show.
// "none" stands for a key that was not set.
TEST_F(DriverTest, PrefAnswersTheStoredValueOrNone) {
  preferences::setString("ColorMode", "dark");
  preferences::setInt("muteMusic", 1);
  preferences::setString("lastAsked", "1");
  EXPECT_EQ(run("pref ColorMode"), "dark");
  EXPECT_EQ(run("pref muteMusic"), "1");
  EXPECT_EQ(run("pref lastAsked"), "1");
  EXPECT_EQ(run("pref SavedLogin"), "none");
}

TEST_F(DriverTest, AppEventsReachTheComponents) {
  for (const char* command : {"pause true", "pause false", "focus false", "focus true", "quit"}) {
    EXPECT_EQ(run(command), "ok");
  }
  // SetUp emptied the list after loading the scene, so it must hold exactly these five events in
  // the order of the commands.
  EXPECT_EQ(Probe::events(), (std::vector<std::string>{"pause true", "pause false", "focus false",
                                                       "focus true", "quit"}));
  EXPECT_TRUE(driver_->quitting());
  EXPECT_TRUE(engine_->quitRequested());
}

TEST_F(DriverTest, LogAnswersTheLinesSinceTheLastLog) {
  // Empties what setup has logged so far; without this the exact comparison below would also see
  // those lines.
  run("log");
  log::info("first line");
  log::warning("second line");
  EXPECT_EQ(run("log"), "[info] first line\n[warning] second line\n.");
  EXPECT_EQ(run("log"), ".");
}

TEST_F(DriverTest, ScreenshotWritesTheFrameAsPng) {
  const std::string file = dir_.file("shot.png");
  EXPECT_EQ(run("screenshot " + file), "ok");
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just past the image size in a PNG: an 8-byte signature with "PNG" at bytes 1 to
  // 3, 8 bytes of chunk length and type, then width and height with 4 bytes each.
  std::string head(24, '\0');
  in.read(head.data(), 24);
  ASSERT_TRUE(in);
  EXPECT_EQ(head.substr(1, 3), "PNG");
  // Reads a big-endian number. The casts matter where char is signed: the width 200 ends in byte
  // 0xC8, which would otherwise be extended to a negative value and spoil the bits above it.
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(head[at]) << 24) |
           (static_cast<unsigned char>(head[at + 1]) << 16) |
           (static_cast<unsigned char>(head[at + 2]) << 8) |
           static_cast<unsigned char>(head[at + 3]);
  };
  EXPECT_EQ(be32(16), static_cast<unsigned>(kWidth));
  EXPECT_EQ(be32(20), static_cast<unsigned>(kHeight));
  // A folder that doesn't exist is an error. rfind with position 0 can match only at the start, so
  // a result of 0 means the answer begins with "error: ".
  EXPECT_EQ(run("screenshot " + dir_.file("no/such/folder/shot.png")).rfind("error: ", 0), 0u);
}

TEST_F(DriverTest, BadCommandsAnswerAnErrorAndTheDriverGoesOn) {
  // Some entries are well formed but can't be met: February 30 doesn't exist, Cover has no text,
  // and Title is no button. A fraction is refused for frames, although wait takes one.
  const char* bad[] = {"bogus",
                       "frames",
                       "frames -1",
                       "frames 2.5",
                       "wait",
                       "wait -1",
                       "wait soon",
                       "until",
                       "clock 2025-13-01T00:00:00Z",
                       "clock 2025-02-30T00:00:00Z",
                       "clock now",
                       "pause maybe",
                       "focus",
                       "key Tab",
                       "text Nobody",
                       "text Cover",
                       "color Title",
                       "sprite Nobody",
                       "click Nobody",
                       "click Title",
                       "screenshot",
                       "pref"};
  for (const char* command : bad) {
    std::string answer = run(command);
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << command << " answered " << answer;
    // run joins lines with newlines and puts one before a closing dot, so finding none proves that
    // the error is a single line.
    EXPECT_EQ(answer.find('\n'), std::string::npos) << command;
  }
  EXPECT_EQ(run("active Canvas"), "true");
}

// The driver gives no answer at all here, which run shows as "<nothing>" to tell it apart from an
// answer with empty text.
TEST_F(DriverTest, BlankAndCommentLinesAnswerNothing) {
  EXPECT_EQ(run(""), "<nothing>");
  EXPECT_EQ(run("   "), "<nothing>");
  EXPECT_EQ(run("# a note"), "<nothing>");
}

TEST_F(DriverTest, NewCommandsJoinTheTable) {
  std::string seen;
  // The handler gets its arguments without the spaces around them. It refers to the local `seen`,
  // so the command must not run after this test's body has ended.
  driver_->add("net", [&seen](const std::string& args) {
    seen = args;
    return driver::ok();
  });
  EXPECT_EQ(run("net   lan "), "ok");
  EXPECT_EQ(seen, "lan");
}

TEST_F(DriverTest, RunAnswersLineByLineAndStopsAtQuit) {
  std::istringstream in("active Canvas\n\ntext Title\nlog\nquit\nactive Canvas\n");
  std::ostringstream out;
  // Drains the log first, so the "log" inside the input answers with a bare dot. The blank line
  // adds no output, and the command after quit is never answered.
  run("log");
  driver_->run(in, out);
  EXPECT_EQ(out.str(), "true\nשלום\n.\nok\n");
}

// Running out of input has the effect of a quit command, with one quit event for the components,
// but writes no "ok" of its own.
TEST_F(DriverTest, TheEndOfInputQuits) {
  std::istringstream in("frames 2\n");
  std::ostringstream out;
  driver_->run(in, out);
  EXPECT_EQ(out.str(), "ok\n");
  EXPECT_EQ(Probe::events(), std::vector<std::string>{"quit"});
  EXPECT_TRUE(driver_->quitting());
}

}  // namespace
}  // namespace tivrel::testing
