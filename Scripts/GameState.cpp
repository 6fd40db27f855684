/*
 * Answers what a game's status allows and which of the day's two games is next, reading only the
 * fields of the object asked.
 */
#include "Scripts/GameState.h"

namespace tivrel {

bool GameState::isPlayable() const { return GameStatus == GameStatus::NOT_STARTED || isContinue(); }

// LOSE is in this set and in isPopup but not in isFinished, so with solo at LOSE
// getCurrentPlayableGame still gives "solo"; WIN or LOSE_REVEALED turns it to "ad".
bool GameState::isContinue() const {
  return GameStatus == GameStatus::NORMAL_PLAYABLE ||
         GameStatus == GameStatus::TWO_MORE_TRIES_PLAYABLE || GameStatus == GameStatus::LOSE;
}

bool GameState::isFinished() const {
  return GameStatus == GameStatus::WIN || GameStatus == GameStatus::LOSE_REVEALED;
}

bool GameState::isPopup() const { return isFinished() || GameStatus == GameStatus::LOSE; }

Games::Games() {
  solo.gameName = soloGameName;
  ad.gameName = adGameName;
  // BLOCKED satisfies none of the four predicates, so ad stays unplayable until its status is
  // changed.
  ad.GameStatus = GameStatus::BLOCKED;
}

GameState& Games::getGameState(std::optional<std::string_view> gameType) {
  return gameType == soloGameName ? solo : ad;
}

const GameState& Games::getGameState(std::optional<std::string_view> gameType) const {
  return gameType == soloGameName ? solo : ad;
}

std::string Games::getCurrentPlayableGame() const {
  return std::string(solo.isFinished() ? adGameName : soloGameName);
}

std::optional<std::string> Games::getPreviousGame() const {
  if (ad.isFinished()) return std::string(adGameName);
  if (solo.isFinished()) return std::string(soloGameName);
  return std::nullopt;
}

}  // namespace tivrel
