// Local notifications on the desktop: what the game shows is recorded, and without a session
// bus showing logs once and goes on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/notifications/desktop_notifications.h"
#include "platform/desktop/notifications/notification_recorder.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::desktop {
namespace {

using tivrel::testing::LogCapture;

const NotificationChannel kReminders{"reminders", "Daily Reminder",
                                     "Daily reminder for new words to guess",
                                     NotificationImportance::Default};

// A session without a message bus: no bus address, no display to start one from, and a
// runtime folder without a bus socket.
class NoSessionBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("DISPLAY");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  }
  tivrel::testing::TempDir runtime;
};

TEST_F(NoSessionBus, ShownNotificationsAreRecordedInOrderOnTheirChannel) {
  DesktopNotifications desktop("tivrel-test");
  NotificationRecorder recorder(desktop);
  recorder.registerChannel(kReminders);
  recorder.show({"מילה חדשה", "המילה של היום מחכה", "reminders"});
  recorder.show({"second", "body two", "reminders"});

  ASSERT_EQ(recorder.channels().size(), 1u);
  EXPECT_EQ(recorder.channels()[0].name, kReminders.name);
  const auto shown = recorder.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "מילה חדשה");
  EXPECT_EQ(shown[0].body, "המילה של היום מחכה");
  EXPECT_EQ(shown[1].title, "second");
  for (const auto& notification : shown) EXPECT_EQ(notification.channelId, "reminders");
}

TEST_F(NoSessionBus, ShowingLogsOneLineAndGoesOn) {
  LogCapture log;
  DesktopNotifications desktop("tivrel-test");
  desktop.registerChannel(kReminders);
  for (int i = 0; i < 3; ++i) desktop.show({"title", "body " + std::to_string(i), "reminders"});

  EXPECT_TRUE(log.contains(LogLevel::Warning, "No desktop notification service"));
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(NoSessionBus, AnUnregisteredChannelIsLoggedAndNotSent) {
  LogCapture log;
  DesktopNotifications desktop("tivrel-test");
  desktop.show({"title", "body", "unknown"});

  EXPECT_TRUE(log.contains(LogLevel::Warning, "\"unknown\" is not registered"));
  EXPECT_FALSE(log.contains(LogLevel::Warning, "No desktop notification service"));
}

}  // namespace
}  // namespace tivrel::desktop
