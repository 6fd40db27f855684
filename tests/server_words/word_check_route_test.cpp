// The word check stand-in through the real service on 127.0.0.1, read the way the game reads
// it: a guess is a word exactly when the answer's OutputText differs from its InputText.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "server/server.h"
#include "words_fixture.h"

namespace tivrel::server {
namespace {

using Json = nlohmann::json;

// Each test starts its own server, because the dictionary command differs between tests. Members
// are destroyed in reverse order: the client, then the server, then the folder holding its data.
class WordCheckRouteTest : public ::testing::Test {
 protected:
  // The client is made last because it takes its port from the started server.
  void startServer(const std::string& hspellCommand) {
    ServerConfig config;
    config.listenHost = "127.0.0.1";
    config.dataDir = folder.path();
    config.wordsFile = testing::curatedListPath();
    config.hspellCommand = hspellCommand;
    server = std::make_unique<Server>(config);
    ASSERT_TRUE(server->start());
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
  }

  // Posts a form, as the game does. The result is false when no HTTP answer arrived at all, so
  // tests check it before reading the status.
  httplib::Result check(const std::string& text) {
    return client->Post("/nikud/NikudText", httplib::Params{{"text", text}, {"isLogged", "false"}});
  }

  testing::TempFolder folder;
  std::unique_ptr<Server> server;
  std::unique_ptr<httplib::Client> client;
};

// The NikudData inside an answer's "nikud" text.
Json nikudData(const httplib::Result& result) {
  // The answer is JSON inside JSON: "nikud" holds a string that must be parsed a second time. A
  // missing key throws, which fails the test.
  const Json answer = Json::parse(result->body);
  return Json::parse(answer.at("nikud").get<std::string>());
}

struct Guess {
  const char* text;
  bool exists;
};

TEST_F(WordCheckRouteTest, ChangesOnlyTheWordsTheDictionaryKnows) {
  if (!testing::hspellInstalled()) GTEST_SKIP() << "hspell is not installed";
  startServer("hspell");
  // The unknown guesses include a made-up word, a wrong last letter form, two words, Latin
  // letters, a trailing digit and empty text. All get status 200, since "not a word" is a normal
  // answer.
  const Guess guesses[] = {{"שולחן", true},  {"ציפור", true},   {"לחייך", true},
                           {"אבגדה", false}, {"שולחנ", false},  {"בית ספר", false},
                           {"hello", false}, {"שולחן1", false}, {"", false}};
  for (const auto& guess : guesses) {
    const auto result = check(guess.text);
    ASSERT_TRUE(result) << guess.text;
    ASSERT_EQ(result->status, 200) << guess.text;
    const Json data = nikudData(result);
    EXPECT_EQ(data.at("InputText"), guess.text);
    // A known word must come back changed, while an unknown one such as "hello" must come back
    // exactly as sent.
    EXPECT_EQ(data.at("InputText") != data.at("OutputText"), guess.exists) << guess.text;
  }
}

TEST_F(WordCheckRouteTest, AnswersInTheProtocolsShape) {
  if (!testing::hspellInstalled()) GTEST_SKIP() << "hspell is not installed";
  startServer("hspell");
  const auto result = check("מחברת");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
  const Json answer = Json::parse(result->body);
  EXPECT_TRUE(answer.at("nikud").is_string());
  // Counts letters, not bytes: these five Hebrew letters take ten bytes in UTF-8.
  EXPECT_EQ(answer.at("CharsUsed"), 5);
  EXPECT_EQ(answer.at("UserIp"), "127.0.0.1");
  const Json data = nikudData(result);
  // The change that marks a known word comes after the word itself, which stays intact at the
  // front.
  EXPECT_TRUE(data.at("OutputText").get<std::string>().starts_with("מחברת"));
}

// Both requests are refused without a dictionary lookup, so this test runs even where hspell is
// not installed.
TEST_F(WordCheckRouteTest, RefusesAMissingTextOrAnOversizedBody) {
  startServer("hspell");
  const auto missing = client->Post("/nikud/NikudText", httplib::Params{{"isLogged", "false"}});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 400);
  EXPECT_TRUE(Json::parse(missing->body).contains("error"));
  // The form adds its field names to these 4000 letters, so the body is a little longer than 4000
  // bytes.
  const auto oversized = check(std::string(4000, 'a'));
  ASSERT_TRUE(oversized);
  EXPECT_EQ(oversized->status, 413);
}

// A 200 with equal texts would tell the game that the guess is not a word, so a dictionary that
// can't run must give an error status instead.
TEST_F(WordCheckRouteTest, AnswersUnavailableWhenTheDictionaryCannotRun) {
  startServer("tivrel-test-no-such-dictionary");
  const auto word = check("שולחן");
  ASSERT_TRUE(word);
  EXPECT_EQ(word->status, 503);
  EXPECT_TRUE(Json::parse(word->body).contains("error"));
  const auto notHebrew = check("hello");
  ASSERT_TRUE(notHebrew);
  EXPECT_EQ(notHebrew->status, 200);  // never needs the dictionary
}

}  // namespace
}  // namespace tivrel::server
