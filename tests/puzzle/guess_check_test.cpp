// A guess through the game scene when the word check gets no usable answer (the service down,
// an error status, no answer in time, a body that cannot be read): the enter key says that the
// word could not be checked, the row stays as typed and editable, and enter asks again. And an
// answer with odd values in the fields the game never reads: the word is judged.
#include <chrono>
#include <nlohmann/json.hpp>

#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

class GuessCheckTest : public GameSceneTest {
 protected:
  void TearDown() override {
    peer_->releaseHeld();
    GameSceneTest::TearDown();
  }
  /// The first row holds today's word as typed, unjudged, and enter says it was not checked.
  void expectUnchecked(const std::string& when) {
    EXPECT_EQ(enterLabel(), GameHandler::kCheckFailedText) << when;
    EXPECT_TRUE(enterLabelShown()) << when;
    EXPECT_FALSE(loaderShown()) << when;
    EXPECT_EQ(game().GameStatus, GameStatus::NORMAL_PLAYABLE) << when;
    EXPECT_EQ(game().CurrentRow, 0) << when;
    EXPECT_EQ(game().CurrentCell, 5) << when;
    EXPECT_EQ(game().Tries, lettersOf(kSolo)) << when;
    EXPECT_TRUE(game().Indicators.empty()) << when;
    EXPECT_EQ(user_->winCount, 0) << when;
  }
  /// Today's word was judged: the game is won on its first row.
  void expectWon() {
    EXPECT_EQ(game().GameStatus, GameStatus::WIN);
    EXPECT_EQ(game().Indicators, std::vector<std::int32_t>(5, 2));
    EXPECT_EQ(user_->winCount, 1);
  }
};

struct FailureCase {
  const char* name;
  /// "closed" for a port nobody listens on, else a behaviour of the tests' peer.
  const char* where;
};

class CheckFailureTest : public GuessCheckTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CheckFailureTest, SaysTheWordWasNotCheckedKeepsTheRowAndEnterAsksAgain) {
  const std::string where = GetParam().where;
  GameHandler::setNikudBaseAddress(*engine_,
                                   where == "closed" ? closedAddress() : peer_->base(where));
  GameHandler::setWordCheckTimeout(*engine_, std::chrono::milliseconds(300));
  peer_->holdAnswers();
  openScene();
  type(kSolo);
  enterAndWait();
  expectUnchecked("after the first enter");
  EXPECT_TRUE(log_.contains(LogLevel::Error, where == "/malformed" || where == "/badnikud"
                                                 ? "not of the expected shape"
                                                 : "API Error: "));

  pressBackspace();
  EXPECT_EQ(game().CurrentCell, 4) << "the row stays editable";
  EXPECT_EQ(cell(0, 4).getValue(), "");
  press(lettersOf(kSolo).back());
  pressEnter();
  EXPECT_TRUE(GameHandlerTestAccess::checkPending(handler())) << "enter asks again";
  EXPECT_TRUE(loaderShown());
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  expectUnchecked("after enter with the service still failing");

  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/known"));
  enterAndWait();
  expectWon();
}

INSTANTIATE_TEST_SUITE_P(Failures, CheckFailureTest,
                         ::testing::Values(FailureCase{"ServiceDown", "closed"},
                                           FailureCase{"ErrorStatus", "/error"},
                                           FailureCase{"NoAnswerInTime", "/held"},
                                           FailureCase{"BodyNotJson", "/malformed"},
                                           FailureCase{"NikudNotJson", "/badnikud"},
                                           FailureCase{"DroppedConnection", "/drop"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuessCheckTest, AServiceThatNeverAnswersIsGivenUpWithinTenSeconds) {
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/held"));
  peer_->holdAnswers();
  openScene();
  type(kSolo);
  const auto sent = std::chrono::steady_clock::now();
  pressEnter();
  runUntil([this] { return !GameHandlerTestAccess::checkPending(handler()); });
  const auto waited = std::chrono::steady_clock::now() - sent;
  expectUnchecked("after the limit");
  EXPECT_LT(waited, std::chrono::seconds(15))
      << "the word check has a limit of its own, shorter than other requests' 30 s";
}

struct OddFieldsCase {
  const char* name;
  /// JSON object written over the answer's usual fields.
  const char* fields;
};

class OddFieldsTest : public GuessCheckTest, public ::testing::WithParamInterface<OddFieldsCase> {};

TEST_P(OddFieldsTest, FieldsTheGameNeverReadsDoNotStopTheWordBeingJudged) {
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/odd"));
  peer_->setOddFields(nlohmann::json::parse(GetParam().fields));
  openScene();
  type(kSolo);
  enterAndWait();
  expectWon();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OddFieldsTest,
    ::testing::Values(OddFieldsCase{"AddressNull", R"({"UserIp": null})"},
                      OddFieldsCase{"AddressNumber", R"({"UserIp": 7})"},
                      OddFieldsCase{"CountFractional", R"({"CharsUsed": 5.0})"},
                      OddFieldsCase{"CountAsText", R"({"CharsUsed": "5"})"},
                      OddFieldsCase{"CountNull", R"({"CharsUsed": null})"},
                      OddFieldsCase{"CountBeyond32Bits", R"({"CharsUsed": 1000000000000})"},
                      OddFieldsCase{"FieldOfItsOwn", R"({"Quota": [1, 2]})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tivrel::testing
