// The share library's "shareScreenshot" on the desktop: the text on the clipboard, the
// picture handed to the desktop's viewer (a stand-in xdg-open on PATH records its
// arguments), and what was shared in the log.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/java_bridge.h"
#include "platform/task.h"
#include "tests/bridge/fake_programs.h"
#include "tests/cloud/await_task.h"
#include "tests/desktop/log_capture.h"

namespace tivrel::java {
namespace {

const std::string kAuthority = "com.lumetra.tivrel.fileprovider";
const std::string kText =
    "פתרתי את המילה היומית!\nhttps://example.org/store/apps/details?id=com.lumetra.tivrel";

// The class handle is dropped on return, while the viewer's outcome may be logged later.
void share(const JavaArgs& args) {
  JavaClass sharer = JavaClass::open("com.lumetra.screenshotsharelibrary.ScreenshotSharer");
  sharer.callStatic("shareScreenshot", args);
}

class ScreenshotShare : public ::testing::Test {
 protected:
  void SetUp() override {
    // The viewer's result comes through the main-thread queue, which the tests drain from this
    // thread.
    mainthread::adoptCurrentThread();
    picture = programs.file("ScreenshotSave.png");
    // The file has to exist because a share of a missing file is refused. The tests do not need
    // real picture data in it.
    testing::writeFile(picture, "PNG bytes stand-in");
  }

  testing::FakePrograms programs;
  std::string picture;
};

// The desktop session's clipboard, with SDL's offscreen video (no display needed).
class OffscreenVideo {
 public:
  OffscreenVideo() {
    // SDL picks its video driver during initialization, so the hint has to be set first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL returns 0 on success. The result is kept in a field so that the test can assert on it
    // and print SDL's error.
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~OffscreenVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  // This default is applied before the constructor's body runs, so it does not overwrite the
  // result stored there.
  bool ok = false;
};

TEST_F(ScreenshotShare, CopiesTheTextOpensThePictureAndLogsTheShare) {
  programs.add("xdg-open", programs.recordingArguments("viewer-args"));
  // The clipboard belongs to SDL's video subsystem, so this object must live until the text has
  // been read back.
  OffscreenVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  testing::LogCapture log;

  share({currentActivity(), picture, kAuthority, kText});

  char* clipboard = SDL_GetClipboardText();
  EXPECT_EQ(std::string(clipboard), kText);
  // SDL hands over a buffer that the caller must free, so the text is copied into a string first.
  SDL_free(clipboard);
  EXPECT_TRUE(log.contains(LogLevel::Info,
                           "Shared " + picture + " (" + kAuthority + ") with the text: " + kText));
  // The viewer runs as a separate program and its success is logged later. Waiting for that line
  // also makes sure its recorded arguments are there to read.
  testing::drainUntil([&] { return log.contains(LogLevel::Info, "with the desktop viewer"); });
  EXPECT_EQ(testing::readFile(programs.file("viewer-args")), picture + "\n");
}

// With no video started and no xdg-open added, both parts of the share fail. Both warnings and the
// share's own line are already logged when the call returns, so nothing is drained here.
TEST_F(ScreenshotShare, WithoutDisplayOrViewerTheShareIsLoggedAndGoesOn) {
  testing::LogCapture log;
  share({currentActivity(), picture, kAuthority, kText});
  EXPECT_TRUE(
      log.contains(LogLevel::Warning, "Could not put the text on the clipboard: no display"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "xdg-open is not installed"));
  EXPECT_TRUE(log.contains(LogLevel::Info, "Shared " + picture));
}

TEST_F(ScreenshotShare, AViewerThatFailsIsLogged) {
  // The program starts but ends with a nonzero status, so the failure is known after the share has
  // returned and the test has to drain for it.
  programs.add("xdg-open", "exit 4");
  testing::LogCapture log;
  share({currentActivity(), picture, kAuthority, kText});
  testing::drainUntil([&] {
    return log.contains(LogLevel::Warning, "The desktop viewer could not open " + picture);
  });
  // Checked after the failure has been logged, when the outcome is settled.
  EXPECT_FALSE(log.contains(LogLevel::Info, "with the desktop viewer"));
}

TEST_F(ScreenshotShare, RefusesAPathThatIsNoPictureFile) {
  programs.add("xdg-open", programs.recordingArguments("viewer-args"));
  // A missing file, a folder that does exist, and an empty path: existing is not enough, the path
  // has to be a file.
  const std::vector<std::string> paths = {programs.file("missing.png"), programs.bin().string(),
                                          ""};
  for (const auto& path : paths) {
    try {
      share({currentActivity(), path, kAuthority, kText});
      ADD_FAILURE() << "shared " << path;
    } catch (const JavaError& e) {
      EXPECT_NE(std::string(e.what()).find("no picture file at " + path), std::string::npos)
          << e.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(programs.file("viewer-args")));
}

}  // namespace
}  // namespace tivrel::java
