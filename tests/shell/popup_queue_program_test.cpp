// The real program on a service of the test's own that asks for a newer app: on the first
// start the welcome popup opens first and the force-update popup waits behind it, opening
// once the welcome is closed, so the main screen is dimmed once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server/storage/storage.h"
#include "tests/cloud/running_service.h"
#include "tests/shell/shell_program_fixture.h"

namespace tivrel::testing {
namespace {

class PopupQueueProgramTest : public ShellProgramTest {
 protected:
  void SetUp() override {
    const auto storage = server::openSqliteStorage(
        (std::filesystem::path(service_.dataDir()) / "tivrel.sqlite3").string());
    storage->put("settings", "currentVersion", {{"x", 9999}, {"y", 0}, {"z", 0}});
  }
  RunningService service_;
};

TEST_F(PopupQueueProgramTest, TheForceUpdatePopupOpensWhenTheWelcomePopupCloses) {
  auto game = start({"--server", service_.baseUrl()});
  EXPECT_EQ(ask(*game, "net lan"), "ok");
  EXPECT_EQ(ask(*game, "until AnonymousSignInButton"), "ok");
  waitForButtons(*game);
  submitUsername(*game, "רונית");
  ASSERT_EQ(ask(*game, "until NewGameButton 20"), "ok");
  bool checked = false;
  for (int i = 0; i < 200 && !checked; ++i) {
    checked = count(log(*game), "[AppHandler] Force update dialog shown") > 0;
    if (!checked) ask(*game, "wait 0.1");
  }
  ASSERT_TRUE(checked) << "the version check asked for the force-update popup";
  EXPECT_EQ(ask(*game, "frames 2"), "ok");
  EXPECT_EQ(ask(*game, "active InfoPopup"), "true") << "the welcome popup came first";
  EXPECT_EQ(ask(*game, "active StoreButton"), "false") << "the force-update popup waits";
  EXPECT_EQ(ask(*game, "active Dim"), "false") << "only the welcome popup dims the screen";

  EXPECT_EQ(ask(*game, "click InfoCloseButton"), "ok");
  EXPECT_EQ(ask(*game, "settle"), "ok");  // the welcome popup has faded out
  EXPECT_EQ(ask(*game, "active InfoPopup"), "false");
  EXPECT_EQ(ask(*game, "active StoreButton"), "true");
  EXPECT_EQ(ask(*game, "active Dim"), "true") << "the force-update popup's own dim";
  quit(*game);
}

}  // namespace
}  // namespace tivrel::testing
