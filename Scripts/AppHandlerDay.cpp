// The shell's tick and the day's bookkeeping: connectivity changes, the daily rollover, scene
// changes with presence, saving the games (and, after a sign-in, the save an earlier run left
// unsent), the game to open next, and the app's pause, focus and quit events.
#include <optional>
#include <string>

#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/GameHandler.h"
#include "Scripts/SceneNames.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/ui.h"

namespace tivrel {

void AppHandler::update() {
  HandleInternetConnection();
  RolloverCheck();
  HandleSceneChange();
  if (!safeAreaFixed) HandleSafeArea();
}

void AppHandler::HandleInternetConnection() {
  const bool reachable = CheckInternetConnection();
  if (!reachable && isConnected) {
    ShowNoInternetDialog();
    return;
  }
  if (reachable && !isConnected) {
    HideNoInternetDialog();
    if (initializationSkipped) InitializationSequence();
  }
}

void AppHandler::RolloverCheck() {
  const std::string today = Functions::GetCurrentFormattedDate("dd/MM/yyyy");
  if (!initializationFinished || !user) return;
  engine().wakeWithin(Functions::SecondsUntilNextDate(utcNow()));
  if (today == user->games.Date) return;
  const std::optional<std::int32_t> gap = Functions::DaysFromTo(user->games.Date, today);
  if (gap && *gap < 0) {
    // A clock set back is not a new day: the stored day's games stay until that day is over.
    if (noteOnce(user->games.Date))
      log::warning("[AppHandler] Stored games date " + user->games.Date + " is after today, " +
                   today + "; keeping its games");
    return;
  }
  if (!gap && noteOnce(user->games.Date)) {
    // An unreadable stored day cannot be compared; the day starts afresh and the combo stays.
    log::warning("[AppHandler] Stored games date \"" + user->games.Date +
                 "\" is not a day string; starting today's games");
  }
  const bool missedADay = gap && *gap > 1;
  log::info("[AppHandler] New day " + today +
            (missedADay ? ": a day was missed, the combo resets" : ""));
  InitGames(today, missedADay);
}

bool AppHandler::noteOnce(const std::string& storedDate) {
  if (storedDateNoted_ == storedDate) return false;
  storedDateNoted_ = storedDate;
  return true;
}

void AppHandler::HandleSceneChange() {
  const std::string& name = engine().sceneName();
  if (name.empty() || name == currentScene) return;  // empty: no scene has been loaded
  currentScene = name;
  Dark = engine().findByName(names::Dark);
  Light = engine().findByName(names::Light);
  if (!isConnected) ShowNoInternetDialog();  // the new scene's own dialog, hidden as loaded
  HandleSafeArea();
  if (user) startRoutine(updateLastOnline());
}

Routine AppHandler::updateLastOnline() {
  if (!firebase) co_return;
  Task<void> write = firebase->updateLastOnline();
  co_await nextFrame();
}

void AppHandler::InitGameSettings() {
  if (!preferences::has("ColorMode")) preferences::setString("ColorMode", "light");
  if (!preferences::has("Mute")) preferences::setInt("Mute", 0);
}

void AppHandler::InitGames(const std::string& formattedDate, bool resetCombo) {
  if (openGame) openGame->keepOwnDay();
  Games fresh;
  fresh.Date = formattedDate;
  user->games = fresh;
  if (resetCombo) {
    user->comboCount = 0;
    UpdateProfilePopup();
  }
  SaveGames();
}

void AppHandler::UpdateProfilePopup() {
  // The counters are refreshed only where the current scene shows them.
  Object* popup = engine().findWithTag(tags::profilePopup);
  if (!popup) return;
  const auto show = [popup](const char* name, std::int32_t value) {
    Object* holder = Functions::FindChildByName(popup, name);
    if (Label* label = holder ? holder->getComponentInChildren<Label>(true) : nullptr)
      label->setText(std::to_string(value));
  };
  show("WinsCount", user->winCount);
  show("ComboCount", user->comboCount);
}

void AppHandler::ResumeUnsentGames() {
  if (!initializationFinished || !user || !firebase || unsentCheckedFor_.lock() == user) return;
  unsentCheckedFor_ = user;
  firebase->ResumeUnsentGames(*user);
}

void AppHandler::SaveGames() {
  if (!initializationFinished || !user || !firebase) return;
  // A save kept from an earlier run goes first, so that this one cannot replace it unseen.
  ResumeUnsentGames();
  firebase->SaveGamesToUser(*user);
}

Games& AppHandler::getGames() { return user->games; }

void AppHandler::SetGameToShow() {
  if (!user) return;
  if (auto name = user->games.getPreviousGame()) preferences::setString("showGame", *name);
}

bool AppHandler::checkAd() const {
  if (!user) return false;
  return user->games.getCurrentPlayableGame() == "ad" &&
         user->games.ad.GameStatus == GameStatus::NOT_STARTED && !preferences::has("showGame");
}

bool AppHandler::isFirstTime() {
  const bool first = preferences::getInt("isFirst", 0) == 0;
  preferences::setInt("isFirst", 1);
  return first;
}

void AppHandler::markPresence(bool online) {
  if (!firebase || !user) return;
  Task<void> write = online ? firebase->updateLastOnline() : firebase->setOffline();
  write.then([](const Result<void>& done) {
    if (!done.ok()) log::error("[AppHandler] Presence write failed: " + done.error().message);
  });
}

void AppHandler::onAppPause(bool pauseStatus) {
  if (pauseStatus) {
    SaveGames();
    markPresence(false);
    return;
  }
  if (firebase && user) log::info("Online: application paused");
  markPresence(true);
}

void AppHandler::onAppFocus(bool hasFocus) {
  if (!hasFocus) SaveGames();
  if (firebase && user) log::info("Online: application focused");
  markPresence(hasFocus);
}

void AppHandler::onAppQuit() {
  SaveGames();
  markPresence(false);
}

}  // namespace tivrel
