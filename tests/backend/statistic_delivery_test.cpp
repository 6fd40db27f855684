// A finished game's statistic reaches the day's document exactly once: kept on the device until
// the service acknowledges it, sent again after a lost answer (its idempotency key keeps the
// retry from counting twice), and sent after the next sign-in of its own user.
#include "Scripts/Functions.h"
#include "Scripts/UnsentStatistics.h"
#include "bench/faults/fault_proxy.h"
#include "platform/preferences.h"
#include "tests/backend/backend_fixture.h"

namespace tivrel::testing {
namespace {

class StatisticDeliveryTest : public BackendTest {
 protected:
  int soloWins() {
    const auto document = stored("statistics", day());
    return document ? (*document)["solo"]["wins"]["regular"].get<int>() : -1;
  }

  // The day of the virtual clock, which the fixture sets at SetUp.
  static std::string day() { return Functions::GetCurrentFormattedDate("d-M-yyyy"); }
};

TEST_F(StatisticDeliveryTest, AStepWhoseAnswersAreLostIsRetriedAndCountedOnce) {
  storage().remove("statistics", day());
  const std::string base = service().baseUrl();
  faults::FaultProxy proxy(std::stoi(base.substr(base.rfind(':') + 1)), 7);
  ASSERT_NE(proxy.port(), 0);
  services = std::make_unique<cloud::CloudServices>(
      cloud::ServiceEndpoint{"http://127.0.0.1:" + std::to_string(proxy.port()), {}},
      clientData.path());
  FirebaseHandler& backend = startBackend();
  const AuthUser player = signInAnonymously();

  // Every increment's answer is now lost after the increment went through.
  proxy.setDropAnswersOf("/increment ");
  backend.addStatistic("solo", GameStatus::WIN, false);
  stepUntil([&] { return soloWins() == 1 && proxy.counts().dropped >= 5; });
  ASSERT_EQ(StatisticStep::find(player.uid).size(), 1u)
      << "counted, but no answer said so: the step stays kept";
  EXPECT_FALSE(logs.starting(LogLevel::Error, "[FirebaseHandler] addStatistic failed: ").empty());

  proxy.setDropAnswersOf("");
  stepUntil([&] { return StatisticStep::find(player.uid).empty(); });
  EXPECT_EQ(soloWins(), 1) << "every retry of the step was one increment";
}

TEST_F(StatisticDeliveryTest, KeptStepsAreSentAfterTheSignInOfTheirOwnUser) {
  FirebaseHandler& backend = startBackend();
  const AuthUser handle = signInAnonymously();
  auto signedIn =
      await(backend.HandleFirestoreUser(handle, loginType::ANONYMOUS, std::string("דנה")));
  ASSERT_TRUE(signedIn.ok() && signedIn.value());
  storage().remove("statistics", day());
  // An earlier run counted the win already but lost the answer; another user's step waits.
  StatisticStep::keep(handle.uid,
                      StatisticStep::of(day(), "05/03/2026", "solo", GameStatus::WIN, false));
  StatisticStep::keep("someone-else",
                      StatisticStep::of(day(), "05/03/2026", "solo", GameStatus::WIN, false));

  backend.ResumeUnsentGames(*signedIn.value());
  stepUntil([&] { return StatisticStep::find(handle.uid).empty(); });
  EXPECT_EQ(soloWins(), 1);
  EXPECT_EQ(StatisticStep::find("someone-else").size(), 1u);
}

// A game left open across the new day ends on the next one: its result and the new day's game
// count in the same document, each once.
TEST_F(StatisticDeliveryTest, GamesOfTwoDaysEndingOnOneDayCountApart) {
  storage().remove("statistics", day());
  FirebaseHandler& backend = startBackend();
  const AuthUser player = signInAnonymously();
  backend.addStatistic("solo", GameStatus::WIN, false, "04/03/2026");
  backend.addStatistic("solo", GameStatus::WIN, false, "05/03/2026");
  backend.addStatistic("solo", GameStatus::WIN, false, "05/03/2026");
  stepUntil([&] { return StatisticStep::find(player.uid).empty(); });
  EXPECT_EQ(soloWins(), 2);
}

// The kept steps are outside input (a preferences file may be cut or edited): what cannot be
// read is dropped with a warning, the rest stays; a result kept twice is one set of steps.
TEST_F(StatisticDeliveryTest, UnreadableKeptStepsAreDroppedAndTheRestStays) {
  preferences::setString("unsentStatistics",
                         R"({"a": [{"day": "5-3-2026", "delta": "1"},
                                   {"day": "5-3-2026", "column": "solo.wins.regular",
                                    "delta": 1, "key": "5-3-2026/solo/wins.regular+1"}],
                             "b": 7})");
  EXPECT_EQ(StatisticStep::find("a"),
            StatisticStep::of("5-3-2026", "5-3-2026", "solo", GameStatus::WIN, false));
  EXPECT_TRUE(StatisticStep::find("b").empty());
  StatisticStep::keep("a",
                      StatisticStep::of("5-3-2026", "5-3-2026", "solo", GameStatus::WIN, false));
  EXPECT_EQ(StatisticStep::find("a").size(), 1u);
  preferences::setString("unsentStatistics", R"({"a": [{"day": )");
  EXPECT_TRUE(StatisticStep::find("a").empty());
  EXPECT_EQ(logs.starting(LogLevel::Warning, "[FirebaseHandler] A kept statistic").size(), 2u);
  EXPECT_EQ(logs.starting(LogLevel::Warning, "[FirebaseHandler] The kept statistics").size(), 1u);
}

}  // namespace
}  // namespace tivrel::testing
