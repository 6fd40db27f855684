// Asking the vocalisation service whether a guess is a word: the real tivrel-server with its
// hspell check, and the tests' own peer for the answers a client must survive (an error
// status, a body or a "nikud" text that is not JSON, a connection dropped mid-answer).
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

struct CheckCase {
  const char* name;
  /// "service" for tivrel-server, "none" for no address, else a peer behaviour.
  const char* where;
  const char* word;
  bool exists;
  /// A text the error log must hold; empty when nothing must be logged as an error.
  const char* logged;
};

class WordCheckTest : public GameSceneTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  /// The answer of one check, run as the game runs it.
  bool check(const std::string& word) {
    std::optional<bool> answer;
    handler().startRoutine(
        GameHandlerTestAccess::CheckWordExists(handler(), word, [&answer](bool exists) {
          EXPECT_FALSE(answer.has_value()) << "the callback runs once";
          answer = exists;
        }));
    runUntil([&answer] { return answer.has_value(); });
    return answer.value_or(false);
  }
};

TEST_P(WordCheckTest, AnswersWhetherTheServiceVocalisedTheGuess) {
  const CheckCase& c = GetParam();
  openScene();
  const std::string where = c.where;
  GameHandler::setNikudBaseAddress(where == "service" ? service_->baseUrl()
                                   : where == "none"  ? std::string()
                                                      : peer_->base(where));
  const int errorsBefore = log_.count(LogLevel::Error);
  EXPECT_EQ(check(c.word), c.exists);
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
        CheckCase{"ServiceKnowsTodaysWord", "service", WordService::kSoloWord, true, ""},
        CheckCase{"ServiceKnowsAnotherWord", "service", "שולחן", true, ""},
        CheckCase{"ServiceRejectsNonsense", "service", "אאאאא", false, ""},
        CheckCase{"VocalisedAnswerIsAWord", "/known", "קקקקק", true, ""},
        CheckCase{"UnchangedAnswerIsNoWord", "/unknown", "שולחן", false, ""},
        CheckCase{"ErrorStatus", "/error", "שולחן", false, "API Error: HTTP 500"},
        CheckCase{"BodyNotJson", "/malformed", "שולחן", false, "not of the expected shape"},
        CheckCase{"NikudNotJson", "/badnikud", "שולחן", false, "not of the expected shape"},
        CheckCase{"DroppedConnection", "/drop", "שולחן", false, "API Error: "},
        CheckCase{"NoAddress", "none", "שולחן", false, "API Error: "}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* name;
  const char* text;
  bool parses;
};

class NikudRecordTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NikudRecordTest, ReadsOnlyAnObjectWithFieldsOfTheirTypes) {
  EXPECT_EQ(GameHandler::NikudResponse::parse(GetParam().text).has_value(), GetParam().parses);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NikudRecordTest,
    ::testing::Values(ParseCase{"Full", R"({"nikud":"{}","CharsUsed":5,"UserIp":"1.2.3.4"})", true},
                      ParseCase{"Empty", "{}", true}, ParseCase{"NotJson", "nikud", false},
                      ParseCase{"Array", "[1]", false},
                      ParseCase{"NikudNotText", R"({"nikud":{}})", false},
                      ParseCase{"CountNotNumber", R"({"nikud":"{}","CharsUsed":"5"})", false}),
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
