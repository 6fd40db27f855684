// Asking the vocalisation service whether a guess is a word: the real tivrel-server with its
// hspell check, and the tests' own peer for the answers a client must survive (an error
// status, a body or a "nikud" text that is not JSON, a connection dropped mid-answer, no
// answer in time, a closed port), which leave the guess unchecked rather than refused.
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

using WordCheck = GameHandler::WordCheck;

struct CheckCase {
  const char* name;
  /// "service" for tivrel-server, "none" for no address, "closed" for a port nobody listens
  /// on, else a peer behaviour ("/held" is held until the check has given up).
  const char* where;
  const char* word;
  WordCheck answer;
  /// A text the error log must hold; empty when nothing must be logged as an error.
  const char* logged;
};

class WordCheckTest : public GameSceneTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  void TearDown() override {
    peer_->releaseHeld();
    GameSceneTest::TearDown();
  }
  /// The answer of one check, run as the game runs it.
  WordCheck check(const std::string& word) {
    std::optional<WordCheck> answer;
    handler().startRoutine(
        GameHandlerTestAccess::CheckWordExists(handler(), word, [&answer](WordCheck checked) {
          EXPECT_FALSE(answer.has_value()) << "the callback runs once";
          answer = checked;
        }));
    runUntil([&answer] { return answer.has_value(); });
    return answer.value_or(WordCheck::Unchecked);
  }
};

TEST_P(WordCheckTest, AnswersWhetherTheServiceVocalisedTheGuess) {
  const CheckCase& c = GetParam();
  openScene();
  const std::string where = c.where;
  GameHandler::setNikudBaseAddress(*engine_, where == "service"  ? service_->baseUrl()
                                             : where == "none"   ? std::string()
                                             : where == "closed" ? closedAddress()
                                                                 : peer_->base(where));
  peer_->holdAnswers();
  GameHandler::setWordCheckTimeout(*engine_, std::chrono::milliseconds(300));
  const int errorsBefore = log_.count(LogLevel::Error);
  EXPECT_EQ(check(c.word), c.answer);
  if (*c.logged) {
    EXPECT_TRUE(log_.contains(LogLevel::Error, c.logged))
        << "expected an error line with: " << c.logged;
  } else {
    EXPECT_EQ(log_.count(LogLevel::Error), errorsBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WordCheckTest,
    ::testing::Values(
        CheckCase{"ServiceKnowsTodaysWord", "service", WordService::kSoloWord, WordCheck::Word, ""},
        CheckCase{"ServiceKnowsAnotherWord", "service", "שולחן", WordCheck::Word, ""},
        CheckCase{"ServiceRejectsNonsense", "service", "אאאאא", WordCheck::NotAWord, ""},
        CheckCase{"VocalisedAnswerIsAWord", "/known", "קקקקק", WordCheck::Word, ""},
        CheckCase{"UnchangedAnswerIsNoWord", "/unknown", "שולחן", WordCheck::NotAWord, ""},
        CheckCase{"ErrorStatus", "/error", "שולחן", WordCheck::Unchecked, "API Error: HTTP 500"},
        CheckCase{"BodyNotJson", "/malformed", "שולחן", WordCheck::Unchecked,
                  "not of the expected shape"},
        CheckCase{"NikudNotJson", "/badnikud", "שולחן", WordCheck::Unchecked,
                  "not of the expected shape"},
        CheckCase{"DroppedConnection", "/drop", "שולחן", WordCheck::Unchecked, "API Error: "},
        CheckCase{"NoAnswerInTime", "/held", "שולחן", WordCheck::Unchecked, "API Error: "},
        CheckCase{"ServiceDown", "closed", "שולחן", WordCheck::Unchecked, "API Error: "},
        CheckCase{"NoAddress", "none", "שולחן", WordCheck::Unchecked, "API Error: "}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* name;
  const char* text;
  bool parses;
};

class NikudRecordTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NikudRecordTest, NeedsAnObjectWhoseNikudIsTextAndNothingElse) {
  EXPECT_EQ(GameHandler::NikudResponse::parse(GetParam().text).has_value(), GetParam().parses);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NikudRecordTest,
    ::testing::Values(ParseCase{"Full", R"({"nikud":"{}","CharsUsed":5,"UserIp":"1.2.3.4"})", true},
                      ParseCase{"NikudAlone", R"({"nikud":"{}"})", true},
                      ParseCase{"Empty", "{}", false}, ParseCase{"NotJson", "nikud", false},
                      ParseCase{"Array", "[1]", false},
                      ParseCase{"NikudNotText", R"({"nikud":{}})", false},
                      ParseCase{"NikudNull", R"({"nikud":null})", false},
                      ParseCase{"CountAsText", R"({"nikud":"{}","CharsUsed":"5"})", true},
                      ParseCase{"CountFractional", R"({"nikud":"{}","CharsUsed":5.0})", true},
                      ParseCase{"AddressNull", R"({"nikud":"{}","UserIp":null})", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NikudDataTest, MissingFieldsStayAbsent) {
  const auto data = GameHandler::NikudData::parse(R"({"InputText":"שלום"})");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->InputText, "שלום");
  EXPECT_FALSE(data->OutputText.has_value());
  EXPECT_FALSE(GameHandler::NikudData::parse(R"({"OutputText":7})").has_value());
}

}  // namespace
}  // namespace tivrel::testing
