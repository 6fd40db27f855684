// The shell's tick and the day's bookkeeping: connectivity changes, the daily rollover, scene
// changes with presence, saving the games, the game to open next, and the app's pause, focus
// and quit events.
#include <exception>
#include <string>

#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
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
  if (!initializationFinished || !user || today == user->games.Date) return;
  std::int32_t gap = 0;
  try {
    gap = Functions::CalculateDaysBetweenDates(today, user->games.Date);
  } catch (const std::exception& e) {
    // An unreadable stored day cannot be compared; the day starts afresh and the combo stays.
    if (unreadableDateLogged_ != user->games.Date) {
      unreadableDateLogged_ = user->games.Date;
      log::warning("[AppHandler] Stored games date \"" + user->games.Date +
                   "\" is not a day string (" + e.what() + "); starting today's games");
    }
  }
  log::info("[AppHandler] New day " + today + (gap > 1 ? ": a day was missed, the combo resets" : ""));
  InitGames(today, gap > 1);
}

void AppHandler::HandleSceneChange() {
  const std::string& name = Engine::current().sceneName();
  if (name.empty() || name == currentScene) return;  // empty: no scene has been loaded
  currentScene = name;
  Dark = Engine::current().findByName("Dark");
  Light = Engine::current().findByName("Light");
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
  Object* popup = Engine::current().findWithTag("profilePopup");
  if (!popup) return;
  const auto show = [popup](const char* name, std::int32_t value) {
    Object* holder = Functions::FindChildByName(popup, name);
    if (Label* label = holder ? holder->getComponentInChildren<Label>(true) : nullptr)
      label->setText(std::to_string(value));
  };
  show("WinsCount", user->winCount);
  show("ComboCount", user->comboCount);
}

void AppHandler::SaveGames() {
  if (initializationFinished && user && firebase) firebase->SaveGamesToUser(*user);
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
