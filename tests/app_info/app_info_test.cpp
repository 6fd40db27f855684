// The app's version from the build, its store identifier, and quitting through the engine.
#include "platform/app_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/engine_core.h"

namespace tivrel::appinfo {
namespace {

TEST(AppInfo, VersionIsTheBuildsProjectVersionInThreeNumbers) {
  const std::string v = version();
  EXPECT_EQ(v, TIVREL_EXPECTED_VERSION);
  std::istringstream parts(v);
  std::string part;
  int count = 0;
  // Splits at the dots, so "1.2.3" gives the parts 1, 2 and 3, while "1..3" fails on its empty
  // middle part and "1.2b.3" on the letter.
  while (std::getline(parts, part, '.')) {
    ++count;
    EXPECT_FALSE(part.empty());
    EXPECT_EQ(part.find_first_not_of("0123456789"), std::string::npos) << part;
  }
  EXPECT_EQ(count, 3);
}

TEST(AppInfo, IdentifierIsTheStoreIdentifier) { EXPECT_EQ(identifier(), "com.lumetra.tivrel"); }

TEST(AppInfo, QuitAsksTheRunningEngineToQuit) {
  // quit() takes no engine, so one must be alive for it to reach. No frame is stepped: the request
  // is visible as soon as quit() returns.
  Engine engine(std::make_unique<VirtualClock>());
  ASSERT_FALSE(engine.quitRequested());
  quit();
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace tivrel::appinfo
