// What the backend writes for a signed-in user besides the games: the username, the presence
// fields, log-out and account deletion, the profile picture, and the statistics of each day's
// results.
#include <algorithm>
#include <set>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/UnsentStatistics.h"
#include "platform/log.h"

namespace tivrel {
namespace {

// Turns each request into writes to one document under "users" or "statistics", and reports a
// failure through the returned task or, where the caller gets none, in the log. Log-out, deletion
// and counting return at once and leave a coroutine running. Log-out keeps `user_` until the
// sign-out has succeeded, while deletion drops it before anything is sent. A game result is first
// kept on the device by `addStatistic`; `SendStatistics` then works through the kept steps, with
// `sendingStatistics_` holding it to one running sender.
const char* const kUsers = "users";
const char* const kStatistics = "statistics";

// Serves the log line of `addStatistic`. There is no default case, so a compiler can warn when a
// new status is left out; a number outside the enumerators gives "UNKNOWN".
std::string_view gameStatusName(GameStatus status) {
  switch (status) {
    case GameStatus::NOT_STARTED:
      return "NOT_STARTED";
    case GameStatus::NORMAL_PLAYABLE:
      return "NORMAL_PLAYABLE";
    case GameStatus::TWO_MORE_TRIES_PLAYABLE:
      return "TWO_MORE_TRIES_PLAYABLE";
    case GameStatus::WIN:
      return "WIN";
    case GameStatus::LOSE:
      return "LOSE";
    case GameStatus::LOSE_REVEALED:
      return "LOSE_REVEALED";
    case GameStatus::BLOCKED:
      return "BLOCKED";
  }
  return "UNKNOWN";
}

// A day's statistics as first written: every counter of both games at 0.
nlohmann::json zeroStatistics() {
  // The nested pairs become JSON objects, so each counter lies three levels deep: game, then
  // "wins" or "loses", then "regular" or "extra".
  const nlohmann::json counters = {{"regular", 0}, {"extra", 0}};
  const nlohmann::json game = {{"wins", counters}, {"loses", counters}};
  return {{"ad", game}, {"solo", game}};
}

Error noUser() { return Error{"No user is signed in."}; }

}  // namespace

Task<void> FirebaseHandler::saveUsername(const User& user, std::string username) {
  // Only the stored document is changed: `user` is const here and keeps its old name in memory.
  if (!database) return Task<void>::fromError("The backend has not started.");
  return database->update(kUsers, user.id, {{"username", std::move(username)}});
}

Task<std::optional<std::string>> FirebaseHandler::getUsernameById(std::string userId) {
  if (!database) co_return Error{"The backend has not started."};
  const auto readTask = database->get(kUsers, userId);
  const Result<db::Document> read = co_await readTask;
  // A failed read is passed on as an error, so the caller can tell it from "no username", which is
  // a successful answer of none.
  if (!read) co_return read.error();
  const auto username = read.value().fields.find("username");
  if (!read.value().exists || username == read.value().fields.end() || !username->is_string()) {
    co_return std::optional<std::string>();
  }
  co_return std::optional<std::string>(username->get<std::string>());
}

Task<void> FirebaseHandler::updateLastOnline() {
  if (!database || !user_) return Task<void>::fromResult(noUser());
  return database->update(kUsers, user_->id,
                          {{"lastOnline", db::timestamp(utcNow())}, {"isOnline", true}});
}

Task<void> FirebaseHandler::setOffline() {
  // `setOffline` leaves "lastOnline" as the last `updateLastOnline` wrote it. Without a signed-in
  // user the task is already completed with an error and nothing is sent.
  if (!database || !user_) return Task<void>::fromResult(noUser());
  return database->update(kUsers, user_->id, {{"isOnline", false}});
}

// The log-out runs on by itself and logs its own outcome; nothing waits for it.
void FirebaseHandler::logOut() { static_cast<void>(runLogOut()); }

Task<void> FirebaseHandler::runLogOut() {
  const Ref<FirebaseHandler> self(this);
  // This must come before `user_` is dropped, because `setOffline` takes the document id from it.
  // With no user held it fails at once, and the log-out ends at this step.
  const auto offlineTask = setOffline();
  const Result<void> offline = co_await offlineTask;
  if (!offline) {
    log::error("[FirebaseHandler] logOut: marking the user offline failed: " +
               offline.error().message);
    co_return;
  }
  // The component may have been destroyed while the coroutine was suspended, so `self` is tested
  // after each wait before a member is used.
  if (!self) co_return;
  const auto signedOutTask = auth->signOut();
  const Result<void> signedOut = co_await signedOutTask;
  if (!signedOut) {
    log::error("[FirebaseHandler] logOut: signing out failed: " + signedOut.error().message);
    co_return;
  }
  if (self) user_.reset();
}

void FirebaseHandler::logOutAndDelete() {
  if (!user_ || !database) {
    log::error("[FirebaseHandler] logOutAndDelete: no user is signed in");
    return;
  }
  // Built while `user_` is still set, since it takes the login type and id from there. The name,
  // email and picture are empty.
  auto blank = std::make_shared<User>(user_->loginType, user_->id, std::string(), "", "");
  user_.reset();
  // From here on `SaveGamesToUser` refuses this id, until `HandleFirestoreUser` erases it from the
  // set at a new sign-in.
  deletedUserIds_.insert(blank->id);
  // Nothing of the deleted account is sent again, now or at a later start.
  if (nextSave_ && nextSave_->userId == blank->id) nextSave_.reset();
  UnsentGames::forget(blank->id);
  // Runs on by itself and logs its own outcome; nothing waits for it.
  static_cast<void>(runLogOutAndDelete(std::move(blank)));
}

Task<void> FirebaseHandler::runLogOutAndDelete(std::shared_ptr<User> blank) {
  const Ref<FirebaseHandler> self(this);
  nlohmann::json document = ToFirestoreDocument(*blank);
  // `ToFirestoreDocument` gives "deleted" false and "isOnline" true, so both are overwritten
  // before the write. This mark makes `HandleFirestoreUser` replace the document at the next
  // sign-in instead of loading it.
  document["deleted"] = true;
  // The user is gone from this app at once, so the document is left offline here rather
  // than by a later presence write.
  document["isOnline"] = false;
  const auto writtenTask = database->set(kUsers, blank->id, std::move(document));
  const Result<void> written = co_await writtenTask;
  if (!written) {
    log::error("[FirebaseHandler] logOutAndDelete: writing the deleted document failed: " +
               written.error().message);
    // Signing out follows only a successful write; after a failed one the authentication session
    // stays open although `user_` is already gone.
    co_return;
  }
  if (!self) co_return;
  const auto signedOutTask = auth->signOut();
  const Result<void> signedOut = co_await signedOutTask;
  if (!signedOut)
    log::error("[FirebaseHandler] logOutAndDelete: signing out failed: " +
               signedOut.error().message);
}

Task<std::optional<std::string>> FirebaseHandler::uploadAvatar(
    std::string id, std::vector<std::uint8_t> imageBytes,
    std::function<void(const std::string&)> callback) {
  if (!storage || !database) co_return Error{"The backend has not started."};
  // The services are taken as references before the first wait, so the later steps use only locals
  // and parameters and need nothing from this component.
  FileStore& files = *storage;
  db::Database& documents = *database;
  log::info("Starting uploadAvatar function");
  const std::string path = "Profiles/" + id;
  log::info("Created storage reference");
  const std::string contentType = "image/png";
  log::info("Created metadata");
  Task<std::string> upload = files.put(path, std::move(imageBytes), contentType);
  log::info("Started upload task");
  const Result<std::string> uploaded = co_await upload;
  log::info("Upload task completed");
  if (!uploaded) {
    log::error("Upload task failed: " + uploaded.error().message);
    // A failed upload is answered with none, whereas a failed URL request or document update is
    // passed on as an error. The callback is not called in any of these cases.
    co_return std::optional<std::string>();
  }
  log::info("Upload task completed successfully");
  const auto urlTask = files.downloadUrl(path);
  const Result<std::string> url = co_await urlTask;
  if (!url) co_return url.error();
  log::info("Got download URL");
  nlohmann::json fields = nlohmann::json::object();
  fields["profileImage"] = url.value();
  const auto updatedTask = documents.update(kUsers, id, std::move(fields));
  const Result<void> updated = co_await updatedTask;
  if (!updated) co_return updated.error();
  log::info("Updated user document");
  // Called only once the document holds the URL. The test matters because calling an empty
  // std::function throws.
  if (callback) callback(url.value());
  log::info("Called callback");
  co_return std::optional<std::string>(url.value());
}

void FirebaseHandler::addStatistic(std::string gameName, GameStatus gameStatus, bool twoMoreTries,
                                   std::string gameDay) {
  log::info("[FirebaseHandler] addStatistic: gameName: " + gameName +
            ", gameStatus: " + std::string(gameStatusName(gameStatus)) +
            ", twoMoreTries: " + (twoMoreTries ? "True" : "False"));
  if (!database) {
    log::error("[FirebaseHandler] addStatistic failed: the backend has not started.");
    return;
  }
  // The session decides whose step this is, not `user_`, so a result can be counted while no user
  // record is loaded.
  const std::optional<AuthUser> session = SessionUser();
  if (!session) {
    log::error("[FirebaseHandler] addStatistic failed: nobody is signed in.");
    return;
  }
  // The day is fixed when the result is recorded and goes into the step, so a step sent after
  // midnight still counts for the day it was made.
  const std::string day = Functions::GetCurrentFormattedDate("d-M-yyyy");
  StatisticStep::keep(session->uid, StatisticStep::of(day, gameDay.empty() ? day : gameDay,
                                                      gameName, gameStatus, twoMoreTries));
  sendKeptStatistics();
}

void FirebaseHandler::sendKeptStatistics() {
  // A sender that is already running needs no second start: it reads the kept steps anew in each
  // round and so finds the one just added.
  if (database && !sendingStatistics_) startRoutine(SendStatistics());
}

Routine FirebaseHandler::SendStatistics() {
  sendingStatistics_ = true;
  db::Database& documents = *database;
  double pause = kFirstRetryPause;
  std::set<std::string> readyDays;  // days whose document is known to exist
  // The session is asked again in each round. Signing out therefore ends the loop, and another
  // user's sign-in moves it on to that user's steps.
  while (const std::optional<AuthUser> session = SessionUser()) {
    const std::vector<StatisticStep> kept = StatisticStep::find(session->uid);
    if (kept.empty()) break;
    const StatisticStep step = kept.front();
    std::optional<Error> failure;
    // Only the first step of a day in this run costs a read; later ones go straight to the
    // increment.
    if (!readyDays.count(step.day)) {
      const Result<db::Document> read = co_await documents.get(kStatistics, step.day);
      if (!read) {
        failure = read.error();
      } else if (!read.value().exists) {
        // Only an absent document is written, so one another player made and counted
        // meanwhile keeps its counters.
        const Result<bool> created =
            co_await documents.createIfAbsent(kStatistics, step.day, zeroStatistics());
        // An answer of false means that somebody else created the document first. That is no
        // failure, and the increment below goes to their document.
        if (!created) failure = created.error();
      }
      if (!failure) readyDays.insert(step.day);
    }
    if (!failure) {
      const Result<void> counted =
          co_await documents.increment(kStatistics, step.day, step.column, step.delta, step.key);
      if (counted) {
        // The step is dropped only after the service has confirmed it. Until then a retry finds
        // the same step with the same key.
        StatisticStep::forget(session->uid, step.key);
        pause = kFirstRetryPause;
        continue;
      }
      failure = counted.error();
    }
    log::error("[FirebaseHandler] addStatistic failed: " + failure->message + "; trying again in " +
               std::to_string(static_cast<int>(pause)) + " s");
    co_await waitSeconds(pause);
    // Repeated failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut to the limit. A
    // counted step sets the pause back to 1.
    pause = std::min(pause * 2, kLongestRetryPause);
  }
  // Nothing is awaited between the loop's last test and this line, so on the main thread no step
  // can be added in between and left without a sender.
  sendingStatistics_ = false;
}

}  // namespace tivrel
