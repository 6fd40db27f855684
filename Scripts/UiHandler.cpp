/*
 * Carries out the commands of a scene's controls by passing them to whichever controllers that
 * scene has. They are looked up by object name at the start and stay empty where the scene lacks
 * them, so commands test them before use. Popups of the game run as routines through popupRoutine,
 * and actions that need a rewarded advertisement are handed on as callbacks. Callbacks that may
 * outlast this component hold a Ref or just the engine. Every command is registered by name in
 * describe.
 */
#include "Scripts/UiHandler.h"

#include <string>

#include "Scripts/AdsHandler.h"
#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/GameHandler.h"
#include "Scripts/MainHandler.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "Scripts/ScreenshotShare.h"
#include "Scripts/SettingsHandler.h"
#include "platform/app_info.h"
#include "platform/log.h"

namespace tivrel {
namespace {

/// The component of type T on the engine's first active object of that name, or null.
template <class T>
T* componentOnObjectNamed(Engine& engine, std::string_view name) {
  Object* holder = engine.findByName(name);
  return holder ? holder->getComponent<T>() : nullptr;
}

// Looks the controller up at each call instead of storing it, and logs when there is none, so
// callers only need to skip their work on null.
MainHandler* mainHandler(Engine& engine) {
  MainHandler* main = componentOnObjectNamed<MainHandler>(engine, names::MainHandler);
  if (!main) log::error("[UiHandler] No main screen controller named \"MainHandler\"");
  return main;
}

}  // namespace

void UiHandler::start() {
  appHandler = findShell();
  if (!appHandler) log::error("[UiHandler] No shell named \"AppHandler\" in this scene");
  TryGetSettingsHandler();
  TryGetGameHandler();
  followSignUpInput();
}

AppHandler* UiHandler::findShell() const {
  return componentOnObjectNamed<AppHandler>(engine(), names::AppHandler);
}

void UiHandler::TryGetSettingsHandler() {
  // The namespace is needed here because the member of the same name hides the class.
  SettingsHandler =
      componentOnObjectNamed<tivrel::SettingsHandler>(engine(), names::SettingsHandler);
}

void UiHandler::TryGetGameHandler() {
  gameHandler = componentOnObjectNamed<GameHandler>(engine(), names::GameHandler);
}

// Static, so that a callback can change scenes through the engine alone, without this component.
void UiHandler::GoToScene(Engine& engine, const std::string& name) {
  Functions::playPop(engine, 0.15f);
  engine.loadScene(name);
}

// Without an advertising wrapper `granted` is dropped, so the player stays where they are and gets
// no reward.
void UiHandler::afterRewardedAd(std::function<void()> granted) {
  AdsHandler* ads = appHandler ? appHandler->getAdsHandler() : nullptr;
  if (!ads) {
    log::error("[UiHandler] No advertising wrapper to show the rewarded advertisement");
    return;
  }
  ads->ShowRewardedInterstitialAd(std::move(granted));
}

void UiHandler::GoToGameScene() {
  if (!appHandler) {
    log::error("[UiHandler] No shell to open the game with");
    return;
  }
  // The scene loads at once when no advertisement is due; otherwise loading waits for the reward
  // callback.
  if (!appHandler->checkAd()) return GoToScene(engine(), "GameScene");
  // Captures the engine and not `this`, so the callback does not depend on this component still
  // existing.
  afterRewardedAd([&engine = engine()] { GoToScene(engine, "GameScene"); });
}

void UiHandler::GoToPreviousGameScene() {
  // The mark is set before the game is opened, so it is already there when the scene loads, with
  // or without an advertisement in between.
  if (appHandler) appHandler->SetGameToShow();
  GoToGameScene();
}

void UiHandler::GoToMainScene() { GoToScene(engine(), "MainScene"); }

void UiHandler::GoToSettingsScene() { GoToScene(engine(), "SettingsScene"); }

// The routine comes from the game controller but is started on this component. With no controller
// the callback is dropped along with the popup.
void UiHandler::popupRoutine(const char* type, bool value, std::function<void()> callback) {
  if (!gameHandler) {
    log::error(std::string("[UiHandler] No game controller for the popup ") + type);
    return;
  }
  startRoutine(gameHandler->handlePopup(type, 0, value, std::move(callback), false));
}

void UiHandler::EnterWord() {
  Functions::playPop(engine(), 0.15f);
  if (gameHandler) gameHandler->checkWord();
}

void UiHandler::showInfoPopup() {
  Functions::playPop(engine(), 0.15f);
  popupRoutine("Info", true);
}

void UiHandler::showSharePopup() {
  Functions::playPop(engine(), 0.15f);
  // The win popup is asked to close before the share popup is asked to open.
  hideWinPopup();
  popupRoutine("Share", true);
}

// The hide commands play no click themselves, so commands that have already played one can call
// them without a second sound.
void UiHandler::hideWinPopup() { popupRoutine("Win", false); }
void UiHandler::hideInfoPopup() { popupRoutine("Info", false); }
void UiHandler::hideLosePopup() { popupRoutine("Lose", false); }
void UiHandler::hideLoseRevealPopup() { popupRoutine("LoseReveal", false); }
void UiHandler::hideSharePopup() { popupRoutine("Share", false); }

void UiHandler::showLoseRevealPopup() {
  Functions::playPop(engine(), 0.15f);
  // The revealed word replaces the lose popup, whose offers no longer apply once it shows.
  hideLosePopup();
  // The callback runs later from the popup's routine, so it holds a Ref and checks that the
  // controller still exists. The word is revealed only through this callback, not when the button
  // is pressed.
  Ref<GameHandler> game = gameHandler;
  popupRoutine("LoseReveal", true, [game] {
    if (game) game->revealWord();
  });
}

void UiHandler::twoMoreTries() {
  Functions::playPop(engine(), 0.15f);
  // The scene may be left while the advertisement plays, so the callback checks both this
  // component and its game controller before it adds the rows. The lose popup stays until the
  // reward arrives, and remains if it never does.
  Ref<UiHandler> self(this);
  afterRewardedAd([self] {
    if (!self || !self->gameHandler) return;
    self->gameHandler->addTwoMoreTries();
    self->hideLosePopup();
  });
}

// Differs from shareWin only in the text; the false keeps the letters in the picture.
void UiHandler::shareTries() {
  Functions::playPop(engine(), 0.15f);
  if (gameHandler) gameHandler->shareTries(ScreenshotShare::helpText(engine()), false);
}

void UiHandler::shareWin() {
  Functions::playPop(engine(), 0.15f);
  if (gameHandler) gameHandler->shareTries(ScreenshotShare::solvedText(engine()), false);
}

// Sends the same text as shareWin; only the flag differs, and it leaves the letters out.
void UiHandler::shareWinNoAnswers() {
  Functions::playPop(engine(), 0.15f);
  if (gameHandler) gameHandler->shareTries(ScreenshotShare::solvedText(engine()), true);
}

void UiHandler::hideInfoPopupMain() {
  if (MainHandler* main = mainHandler(engine())) main->hideInfoPopup();
}

void UiHandler::showProfilePopup() {
  Functions::playPop(engine(), 0.15f);
  // The popup is found by tag each time, and opening and closing both name PopupShows::Children,
  // so they act on the same objects.
  PopupQueue::open(engine().findWithTag(tags::profilePopup), PopupShows::Children);
}

void UiHandler::hideProfilePopup() {
  PopupQueue::close(engine().findWithTag(tags::profilePopup), PopupShows::Children);
}

void UiHandler::shareProfile() {
  Functions::playPop(engine(), 0.15f);
  if (MainHandler* main = mainHandler(engine())) main->shareProfile();
}

void UiHandler::changeColorMode() {
  Functions::playPop(engine(), 0.15f);
  if (SettingsHandler) SettingsHandler->changeColorMode();
}

void UiHandler::muteMusic() {
  // Plays no click, unlike unmuteMusic. The switch is redrawn even when the settings screen has no
  // music to mute.
  if (!SettingsHandler) return;
  SettingsHandler->changeSwitchImage(false);
  if (SettingsHandler->music) SettingsHandler->music->muteMusic();
}

void UiHandler::unmuteMusic() {
  Functions::playPop(engine(), 0.15f);
  if (SettingsHandler) SettingsHandler->toggleMusic(true);
}

void UiHandler::openStore() {
  // The link is opened first, while the app is still running to do it.
  appinfo::openUrl(Functions::StoreLink());
  appinfo::quit();
}

void UiHandler::describe(Describer& d) {
  // The texts are the names by which button bindings reach the commands, so renaming one here
  // breaks the buttons bound to it. A new command has to be added here before a button can use it.
  d.command("GoToGameScene", [this] { GoToGameScene(); });
  d.command("GoToPreviousGameScene", [this] { GoToPreviousGameScene(); });
  d.command("GoToMainScene", [this] { GoToMainScene(); });
  d.command("GoToSettingsScene", [this] { GoToSettingsScene(); });
  d.command("EnterWord", [this] { EnterWord(); });
  d.command("showInfoPopup", [this] { showInfoPopup(); });
  d.command("showSharePopup", [this] { showSharePopup(); });
  d.command("hideWinPopup", [this] { hideWinPopup(); });
  d.command("hideInfoPopup", [this] { hideInfoPopup(); });
  d.command("hideLosePopup", [this] { hideLosePopup(); });
  d.command("hideLoseRevealPopup", [this] { hideLoseRevealPopup(); });
  d.command("hideSharePopup", [this] { hideSharePopup(); });
  d.command("showLoseRevealPopup", [this] { showLoseRevealPopup(); });
  d.command("twoMoreTries", [this] { twoMoreTries(); });
  d.command("shareTries", [this] { shareTries(); });
  d.command("shareWin", [this] { shareWin(); });
  d.command("shareWinNoAnswers", [this] { shareWinNoAnswers(); });
  d.command("shareProfile", [this] { shareProfile(); });
  d.command("hideInfoPopupMain", [this] { hideInfoPopupMain(); });
  d.command("showProfilePopup", [this] { showProfilePopup(); });
  d.command("hideProfilePopup", [this] { hideProfilePopup(); });
  d.command("changeColorMode", [this] { changeColorMode(); });
  d.command("muteMusic", [this] { muteMusic(); });
  d.command("unmuteMusic", [this] { unmuteMusic(); });
  d.command("openStore", [this] { openStore(); });
  // The sign-in commands are registered in the same describer, so their names must not clash with
  // those above.
  describeSignInCommands(d);
}

}  // namespace tivrel
