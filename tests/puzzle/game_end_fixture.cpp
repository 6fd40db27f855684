/*
 * Puts the backend component and the word service behind the game scene, then reads back what a
 * finished game leaves: statistics from the database, sounds from the audio history, popups and
 * labels from the scene. The lookups return zero, false or an empty string for something absent,
 * so a test can also assert absence. lostOnTheSixthRow() builds a stored game for tests that
 * restore one.
 */
#include "tests/puzzle/game_end_fixture.h"

#include "Scripts/Functions.h"
#include "platform/audio.h"
#include "tests/cloud/await_task.h"

namespace tivrel::testing {

void GameEndTest::SetUp() {
  GameSceneTest::SetUp();
  backend().object().setTag("FirebaseHandler");  // the shell takes it up too
  GameHandler::setNikudBaseAddress(*engine_, service_->baseUrl());
}

// A failed read fails the test and still returns 0, so a caller comparing counters carries on.
std::int64_t GameEndTest::statistic(const std::string& path) {
  const std::string day = Functions::GetCurrentFormattedDate("d-M-yyyy");
  const auto read = awaitTask(database_->get("statistics", day));
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message);
  if (!read.ok()) return 0;
  const db::Value* counter = read.value().find(path);
  return counter && counter->is_number_integer() ? counter->get<std::int64_t>() : 0;
}

std::vector<float> GameEndTest::played(const std::string& effect) {
  std::vector<float> volumes;
  for (const audio::Played& p : audio::history())
    if (p.clip == "Sounds/" + effect) volumes.push_back(p.volume);
  return volumes;
}

bool GameEndTest::popupShown(const std::string& name) const {
  Object* popup = engine_->findByName(name);
  return popup != nullptr && popup->activeInHierarchy();
}

std::string GameEndTest::revealedWord() const {
  Object* holder = engine_->findWithTag("RevealedWord");
  const Label* label = holder ? holder->getComponent<Label>() : nullptr;
  return label ? label->text() : "";
}

void GameEndTest::click(const std::string& name) {
  Object* o = engine_->findByName(name);
  ASSERT_NE(o, nullptr) << "no shown " << name;
  Button* button = o->getComponent<Button>();
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

GameState GameEndTest::lostOnTheSixthRow(const std::string& gameName) {
  GameState lost;
  lost.gameName = gameName;
  for (const char* guess : kWrongWords)
    for (const std::string& letter : lettersOf(guess)) lost.Tries.push_back(letter);
  // Results cycle 0, 1, 2 and are not a real judgement of the words; neighbouring cells differ, so
  // a row moved wrongly shows in its colours.
  for (int i = 0; i < 30; ++i) lost.Indicators.push_back(i % 3);
  // Both positions are one past the end: rows run 0 to 5 and cells 0 to 4.
  lost.CurrentRow = 6;
  lost.CurrentCell = 5;
  lost.GameStatus = GameStatus::LOSE;
  return lost;
}

}  // namespace tivrel::testing
