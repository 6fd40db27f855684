// Permissions on the desktop: every one granted, every request logged with its name.
#include "platform/permissions.h"

#include <gtest/gtest.h>

#include "tests/desktop/log_capture.h"

namespace tivrel::permissions {
namespace {

class StoragePermission : public ::testing::TestWithParam<const char*> {};

TEST_P(StoragePermission, GrantedAndEachRequestLogged) {
  EXPECT_TRUE(hasUserAuthorizedPermission(GetParam()));
  tivrel::testing::LogCapture log;
  requestUserPermission(GetParam());
  requestUserPermission(GetParam());
  EXPECT_TRUE(log.contains(LogLevel::Info, GetParam()));
  EXPECT_EQ(log.count(LogLevel::Info), 2);
}

INSTANTIATE_TEST_SUITE_P(Names, StoragePermission,
                         ::testing::Values(kReadExternalStorage, kWriteExternalStorage));

}  // namespace
}  // namespace tivrel::permissions
