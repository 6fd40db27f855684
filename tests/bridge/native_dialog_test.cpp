// The desktop's native dialog without a display, and the choice of an engine's dialog.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/native_dialog/sdl_message_box.h"
#include "platform/engine/engine_core.h"
#include "tests/bridge/scripted_dialog.h"
#include "tests/cloud/await_task.h"
#include "tests/desktop/log_capture.h"

namespace tivrel::nativedialog {
namespace {

TEST(NativeDialog, WithoutADisplayItIsLoggedAndCountsAsDismissed) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // The capture has to be in place before show, or the warning would be missed.
  testing::LogCapture log;
  SdlMessageBox box;
  Request request{"דרגו אותנו", "הודעה", {{"בטח!", -1}, {"יותר מאוחר", -3}}, true};
  const Result<Answer> answer = testing::awaitTask(box.show(request));
  ASSERT_TRUE(answer.ok());
  // The two layers mean different things: a Result that is ok says the dialog was dealt with, and
  // the empty optional inside it says no button was chosen.
  EXPECT_EQ(answer.value(), std::nullopt);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Could not show the dialog \"דרגו אותנו\""));
}

TEST(NativeDialog, ADialogSetOnAnEngineStandsInThereUntilRemoved) {
  Engine engine;
  // A second set of services, untouched by the test, shows that setting a dialog on the engine
  // does not change it elsewhere.
  Services other;
  EXPECT_NE(dynamic_cast<SdlMessageBox*>(engine.services().dialog().get()), nullptr);
  auto scripted = std::make_shared<testing::ScriptedDialog>("כן");
  engine.services().setDialog(scripted);
  EXPECT_EQ(engine.services().dialog(), scripted);
  EXPECT_NE(dynamic_cast<SdlMessageBox*>(other.dialog().get()), nullptr);
  // The scripted label belongs to the second button, so the answer is that button's id, 9, and not
  // its position or the first button's 4.
  const Result<Answer> answer = testing::awaitTask(
      engine.services().dialog()->show({"t", "m", {{"לא", 4}, {"כן", 9}}, true}));
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), 9);
  // Setting null brings back the desktop message box, so services().dialog() still has something
  // to show.
  engine.services().setDialog(nullptr);
  EXPECT_NE(dynamic_cast<SdlMessageBox*>(engine.services().dialog().get()), nullptr);
}

}  // namespace
}  // namespace tivrel::nativedialog
