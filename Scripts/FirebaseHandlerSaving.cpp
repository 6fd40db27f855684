// Saving the games and counters of a signed-in user: every save is first kept on the device,
// then sent; one write at a time, so an older state never lands after a newer one. A failed
// write is tried again with growing pauses, with the newest state by then, until it lands;
// what has not landed is sent again at the next sign-in of the same user.
#include <algorithm>
#include <exception>
#include <string>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/UnsentGames.h"
#include "platform/log.h"

namespace tivrel {

void FirebaseHandler::SaveGamesToUser(const User& user) {
  if (!database) {
    log::error("Error updating games: the backend has not started.");
    return;
  }
  if (deletedUserIds_.count(user.id)) {
    log::warning("[FirebaseHandler] Not saving the games of deleted user " + user.id);
    return;
  }
  const UnsentGames save = UnsentGames::of(user);
  if (!nextSave_ && !sendingGames_ && landed_ && landed_->userId == user.id &&
      landed_->save == save)
    return;
  UnsentGames::keep(user.id, save);
  nextSave_ = GamesSave{user.id, save};
  if (!sendingGames_) startRoutine(SendGamesSaves());
}

bool FirebaseHandler::ResumeUnsentGames(User& user) {
  sendKeptStatistics();
  const std::optional<UnsentGames> kept = UnsentGames::find(user.id);
  if (!kept) return false;
  Games games;
  try {
    games = ConvertJsonToGames(kept->games);
  } catch (const std::exception& e) {
    log::warning("[FirebaseHandler] The unsent games of user " + user.id + " cannot be read (" +
                 e.what() + "); dropping them");
    UnsentGames::forget(user.id);
    return false;
  }
  if (!UnsentGames::isAhead(games, user.games)) {
    log::info("[FirebaseHandler] The stored games of " + user.games.Date +
              " are as far on as the unsent ones of " + games.Date + "; dropping these");
    UnsentGames::forget(user.id);
    return false;
  }
  log::info("[FirebaseHandler] Sending the unsent games of " + games.Date);
  user.games = std::move(games);
  user.winCount = kept->winCount;
  user.comboCount = kept->comboCount;
  user.record = kept->record.value_or(user.record);
  user.record.fitTo(user.winCount, user.comboCount);
  SaveGamesToUser(user);
  return true;
}

Routine FirebaseHandler::SendGamesSaves() {
  sendingGames_ = true;
  double pause = kFirstRetryPause;
  while (nextSave_) {
    const GamesSave sending = *nextSave_;
    nextSave_.reset();
    const Result<void> done =
        co_await database->update("users", sending.userId, sending.save.fields());
    if (done) {
      UnsentGames::forgetLanded(sending.userId, sending.save);
      landed_ = sending;
      pause = kFirstRetryPause;
      continue;
    }
    if (!user_ || user_->id != sending.userId) {
      // Nobody, or somebody else, is signed in now: the save waits on the device for the
      // next sign-in of its user.
      log::error("Error updating games: " + done.error().message + "; kept for the next sign-in");
      continue;
    }
    log::error("Error updating games: " + done.error().message + "; trying again in " +
               std::to_string(static_cast<int>(pause)) + " s");
    if (!nextSave_) nextSave_ = sending;
    co_await waitSeconds(pause);
    pause = std::min(pause * 2, kLongestRetryPause);
  }
  sendingGames_ = false;
}

}  // namespace tivrel
