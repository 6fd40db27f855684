// Reading today's word: retried with growing pauses while it fails, a guess entered before it
// arrives keeps the loading look and is answered when it comes, and a day without a word is
// told on the enter key.
#include "tests/cloud/await_task.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

class WordSourceTest : public GameSceneTest {
 protected:
  /// Opens the scene without a database, so that every read of the word fails.
  void openWithoutDatabase() {
    useWordDatabase(nullptr);
    openScene("light", std::nullopt, false);
  }
  int failures() const { return static_cast<int>(failureTimes_.size()); }
  void SetUp() override {
    GameSceneTest::SetUp();
    sink_ = log::addSink([this](LogLevel, std::string_view line) {
      if (line.find("reading today's word failed") != std::string_view::npos)
        failureTimes_.push_back(engine_->clock().gameTime());
    });
  }
  void TearDown() override {
    log::removeSink(sink_);
    GameSceneTest::TearDown();
  }
  std::vector<double> failureTimes_;
  int sink_ = -1;
};

TEST_F(WordSourceTest, AFailedReadIsRetriedWithGrowingPauses) {
  openWithoutDatabase();
  runUntil([this] { return failures() >= 4; });
  ASSERT_GE(failureTimes_.size(), 4u);
  for (size_t i = 1; i + 1 < failureTimes_.size(); ++i)
    EXPECT_GT(failureTimes_[i + 1] - failureTimes_[i], failureTimes_[i] - failureTimes_[i - 1])
        << i;
  EXPECT_GE(failureTimes_[1] - failureTimes_[0], 1.0);
  EXPECT_FALSE(handler().isWordFetched);
}

TEST_F(WordSourceTest, AGuessBeforeTheWordKeepsTheLoadingLookAndIsAnsweredWhenItArrives) {
  openWithoutDatabase();
  ASSERT_EQ(failures(), 1);
  type("אשאלב");
  pressEnter();
  EXPECT_TRUE(loaderShown());
  handler().db = database_.get();
  runUntil([this] { return handler().word.has_value(); });
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  EXPECT_EQ(game().Indicators, (std::vector<std::int32_t>{2, 0, 1, 0, 1}));
  EXPECT_FALSE(loaderShown());
  EXPECT_EQ(game().CurrentRow, 1);
}

TEST_F(WordSourceTest, ADayWithoutAWordIsToldOnTheEnterKey) {
  WordService empty(false);
  cloud::CloudAuth auth(cloud::ServiceEndpoint{empty.baseUrl(), {}}, data_.file("empty-client"));
  ASSERT_TRUE(awaitTask(auth.signInAnonymously()).ok());
  cloud::CloudDatabase database(cloud::ServiceEndpoint{empty.baseUrl(), {}}, auth);
  useWordDatabase(&database);
  openScene();
  EXPECT_TRUE(handler().isWordFetched);
  EXPECT_FALSE(handler().word.has_value());
  EXPECT_TRUE(log_.contains(LogLevel::Warning, "todays_words/solo does not exist"));
  type("שולחן");
  enterAndWait();
  EXPECT_EQ(enterLabel(), GameHandler::kNoWordTodayText);
  EXPECT_EQ(enterFace(), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(loaderShown());
  EXPECT_TRUE(game().Indicators.empty());
  engine_.reset();
}

}  // namespace
}  // namespace tivrel::testing
