// The day string, the Israel clock and the user document read UTC now from the running
// engine's clock, so the virtual clock moves them in tests and in the automation driver.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MainHandler.h"
#include "Scripts/User.h"
#include "platform/engine.h"
#include "tests/model/TestTime.h"

namespace tivrel {
namespace {

using testtime::utc;

TEST(EngineClockTest, DayChangesWhenTheVirtualClockPasses2100Utc) {
  auto owned = std::make_unique<VirtualClock>(1.0);
  VirtualClock& clock = *owned;
  Engine engine(std::move(owned));
  clock.setUtcNow(utc(2026, 1, 5, 20, 59, 59));

  EXPECT_EQ(Functions::GetCurrentFormattedDate("dd/MM/yyyy"), "05/01/2026");
  EXPECT_EQ(MainHandler::countdownText(MainHandler::GetIsraelTime()), "0101");
  EXPECT_EQ(User(loginType::GOOGLE, "u", "דנה", "", "").games.Date, "05/01/2026");

  engine.step();

  EXPECT_EQ(Functions::GetCurrentFormattedDate("d-M-yyyy"), "6-1-2026");
  const User user(loginType::ANONYMOUS, "u", std::nullopt, "", "");
  EXPECT_EQ(user.games.Date, "06/01/2026");
  const nlohmann::json document = FirebaseHandler::ToFirestoreDocument(user);
  EXPECT_EQ(document["lastOnline"]["$timestamp"], "2026-01-05T21:00:00.000Z");
  EXPECT_EQ(FirebaseHandler::FromFirestoreDocument(document).games.Date, "06/01/2026");
}

}  // namespace
}  // namespace tivrel
