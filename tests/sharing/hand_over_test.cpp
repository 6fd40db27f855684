// The share texts with the store link, the hand-over to the share library, and the file-ready
// callback that puts the screen back before the hand-over, or when the share ends without it.
#include <gtest/gtest.h>

#include "Scripts/ScreenshotShare.h"
#include "platform/java_bridge.h"
#include "platform/task.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel {
namespace {

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override { mainthread::adoptCurrentThread(); }

  Engine engine_;
  testing::TempDir dir_;
  testing::LogCapture log_;
};

TEST_F(HandOverTest, TheTextsEndWithTheStoreLinkOfTheDeployment) {
  EXPECT_EQ(ScreenshotShare::storeHost(engine_), ScreenshotShare::kDefaultStoreHost);
  ScreenshotShare::setStoreHost(engine_, "store.example.org");
  const std::string link = "https://store.example.org/store/apps/details?id=com.lumetra.tivrel";
  EXPECT_EQ(ScreenshotShare::storeLink(engine_), link);
  EXPECT_EQ(ScreenshotShare::helpText(engine_),
            "עזרו לי למצוא את המילה ב-טיברלי! הטיברל של ישראל\n" + link);
  EXPECT_EQ(ScreenshotShare::solvedText(engine_),
            "פתרתי את המילה היומית בטיברלי! הטיברל של ישראל\n" + link);
  EXPECT_EQ(ScreenshotShare::profileText(engine_),
            "תראו כמה מילים כבר ניחשתי ברצף בטיברלי! הטיברל של ישראל\nבואו שחקו איתי, דרך "
            "החנות של גוגל: " +
                link);
  ScreenshotShare::setStoreHost(engine_, "");
  EXPECT_EQ(ScreenshotShare::storeHost(engine_), ScreenshotShare::kDefaultStoreHost);
}

TEST_F(HandOverTest, AMissingPictureIsThrownToTheCaller) {
  const std::string missing = dir_.file("ScreenshotSave.png");
  try {
    ScreenshotShare::handOver(missing, ScreenshotShare::helpText(engine_));
    ADD_FAILURE() << "handed over a missing picture";
  } catch (const java::JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("no picture file at " + missing), std::string::npos)
        << e.what();
  }
}

TEST_F(HandOverTest, TheFileReadyCallbackRestoresOnceThenHandsOverAndLogsAFailure) {
  std::vector<std::string> steps;
  auto fileReady = ScreenshotShare::whenFileReady([&steps] { steps.push_back("restore"); },
                                                  [this, &steps](const std::string& path) {
                                                    steps.push_back("hand over " + path);
                                                    ScreenshotShare::handOver(
                                                        path, ScreenshotShare::solvedText(engine_));
                                                  });
  const std::string missing = dir_.file("ScreenshotSave.png");
  fileReady(missing);
  EXPECT_EQ(steps, (std::vector<std::string>{"restore", "hand over " + missing}));
  EXPECT_TRUE(log_.contains(LogLevel::Error, "Could not share " + missing + ": "));
  EXPECT_TRUE(log_.contains(LogLevel::Error, "no picture file at " + missing));
  fileReady = {};
  EXPECT_EQ(steps.size(), 2u) << "restored once";
  EXPECT_EQ(log_.count(LogLevel::Warning), 0);
}

TEST_F(HandOverTest, AShareThatEndsBeforeItsPictureRestoresAndIsLogged) {
  int restored = 0;
  {
    auto fileReady = ScreenshotShare::whenFileReady([&restored] { ++restored; }, {});
    auto copy = fileReady;
    EXPECT_EQ(restored, 0);
  }
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(log_.contains(LogLevel::Warning, "The share ended before its picture was ready"));
}

}  // namespace
}  // namespace tivrel
