// The shell's start: permissions, the single-instance rule, connectivity at start and the
// no-internet dialog, the initialisation sequence, the wait for the backend, the saved login
// and log-out.
#include <exception>
#include <stdexcept>
#include <string>

#include "Scripts/AdsHandler.h"
#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/SceneNames.h"
#include "Scripts/SignInFailureLine.h"
#include "platform/app_info.h"
#include "platform/log.h"
#include "platform/permissions.h"
#include "platform/preferences.h"
#include "platform/service_status.h"
#include "platform/ui.h"

namespace tivrel {

void AppHandler::start() {
  // A safe area applied to this scene already (before the first frame) is not applied twice.
  if (!safeAreaFixed) HandleSafeArea();
  currentScene = engine().sceneName();  // the scene just fitted to the safe area
  HandlePermissions();
  DontDestroy();
  if (CheckInternetConnection()) {
    InitializationSequence();
  } else {
    ShowNoInternetDialog();
    initializationSkipped = true;
  }
}

void AppHandler::HandlePermissions() {
  for (const char* permission :
       {permissions::kReadExternalStorage, permissions::kWriteExternalStorage})
    if (!permissions::hasUserAuthorizedPermission(permission))
      permissions::requestUserPermission(permission);
}

void AppHandler::DontDestroy() {
  if (engine().findAllWithTag(tags::AppHandler).size() >= 2) engine().destroy(&object());
  object().keepAcrossScenes();
}

// A service inside this program is reached without any network. A remote one needs it, and
// the platform's reachability alone tells: nothing is sent to the service to check it (a
// request that fails is the failing operation's own to handle).
bool AppHandler::CheckInternetConnection() {
  return service::inProcess() || appinfo::reachability() != appinfo::Reachability::NotReachable;
}

void AppHandler::ShowNoInternetDialog() {
  Functions::toggleAllChildrenOfTag(engine(), tags::NoInternet, true);
  isConnected = false;
}

void AppHandler::HideNoInternetDialog() {
  Functions::toggleAllChildrenOfTag(engine(), tags::NoInternet, false);
  isConnected = true;
}

void AppHandler::InitializationSequence() {
  InitGameSettings();
  HandleDarkMode();
  // The backend is looked up before the advertising wrapper is made: a scene without one
  // stops here and starts nothing of the sign-in.
  Object* backend = engine().findWithTag(tags::FirebaseHandler);
  firebase = backend ? backend->getComponent<FirebaseHandler>() : nullptr;
  if (!firebase) {
    log::warning(
        "[AppHandler] No FirebaseHandler on an object tagged \"FirebaseHandler\"; sign-in cannot "
        "start");
    return;
  }
  ads = std::make_unique<AdsHandler>(engine().services().ads());
  startRoutine(InitSignInPopup());
}

Routine AppHandler::InitSignInPopup() {
  // Tested before the first wait too: a copy of the shell that ends with its first frame still
  // offers the sign-in buttons when the backend is already up.
  const auto settled = [this] {
    FirebaseHandler* backend = FirebaseHandler::of(engine());
    return backend && (backend->IsFirebaseInitialized() || backend->startupFailure());
  };
  while (!settled()) co_await nextFrame();
  FirebaseHandler* backend = FirebaseHandler::of(engine());
  ReportDamagedFiles(!backend->IsFirebaseInitialized());
  if (!backend->IsFirebaseInitialized()) {
    ShowStartupFailure(std::string(FirebaseHandler::PrerequisiteName(*backend->startupFailure())));
    co_return;
  }
  if (!preferences::has("SavedLogin")) {
    TurnOnSignInButtons();
    co_return;
  }
  RestoreSavedLogin();
}

void AppHandler::RestoreSavedLogin() {
  try {
    loginWithPreviousSession();
  } catch (const std::exception& e) {
    log::warning(std::string("[AppHandler] Saved login not usable: ") + e.what());
    TurnOnSignInButtons();
  }
}

namespace {

// Every loader of the sign-in scene: the start's own and the sign-up popup's save button's.
void hideLoaders(Engine& engine) {
  while (Object* loader = engine.findByName(names::Loader)) loader->setActive(false);
}

}  // namespace

void AppHandler::TurnOnSignInButtons() {
  hideLoaders(engine());
  Object* buttons = engine().findByName(names::SignInButtons);
  if (!buttons) return;
  for (Button* button : buttons->getComponentsInChildren<Button>()) button->setInteractable(true);
}

void AppHandler::ShowStartupFailure(const std::string& reason) {
  log::error("[AppHandler] The game's services cannot start on this device: " + reason);
  if (Object* loader = engine().findByName(names::Loader)) loader->setActive(false);
  Functions::toggleAllChildrenOfTag(engine(), tags::StartupFailure, true);
}

namespace {

// The text of the label of this name under the start-up message's holder.
void setLabel(Object* holder, const std::string& name, const std::string& text) {
  Object* child = Functions::GetChildWithName(holder, name);
  if (Label* label = child ? child->getComponent<Label>() : nullptr) label->setText(text);
}

std::string labelText(Object* holder, const std::string& name) {
  Object* child = Functions::GetChildWithName(holder, name);
  Label* label = child ? child->getComponent<Label>() : nullptr;
  return label ? label->text() : std::string();
}

}  // namespace

void AppHandler::ReportDamagedFiles(bool failed) {
  static bool reported = false;  // once: not again on the sign-in scene after a log-out
  const std::vector<service::DamagedFile>& files = service::damagedFiles();
  if (reported || files.empty()) return;
  reported = true;
  std::string names;  // Latin paths, in a left-to-right label of their own
  for (const service::DamagedFile& file : files) {
    log::warning("[AppHandler] The service's file " + file.path + " was damaged; " +
                 (file.keptAs.empty() ? "it could not be kept aside" : "kept as " + file.keptAs));
    names += (names.empty() ? "" : "\n") + file.path +
             (file.keptAs.empty() ? "" : " \u2192 " + file.keptAs);
  }
  Object* holder = engine().findWithTag(tags::StartupFailure);
  if (!holder) return;
  const std::string found =
      files.size() == 1 ? "קובץ של המשחק נמצא פגום" : "קבצים של המשחק נמצאו פגומים";
  const std::string kept = files.size() == 1 ? "ונשמר בצד." : "ונשמרו בצד.";
  setLabel(holder, "StartupFailureMessage",
           failed ? found + ". " + labelText(holder, "StartupFailureMessage")
                  : found + " " + kept + " המשחק ממשיך עם מה שניתן היה לשחזר.");
  setLabel(holder, "StartupFailureFiles", names);
  Functions::toggleAllChildrenOfObject(holder, true);
}

void AppHandler::loginWithPreviousSession() {
  std::optional<SavedLogin> saved = GetSavedLogin();
  if (!saved) throw std::invalid_argument("no saved login");
  const auto type = static_cast<tivrel::loginType>(saved->loginType);
  // A guest's account lives only in its kept session: without it an anonymous sign-in would
  // make a new, empty account and save it over the saved login.
  if (type == tivrel::loginType::ANONYMOUS && !HoldsSavedSession(*saved)) {
    log::warning("[AppHandler] The saved guest sign-in of user " + saved->userId +
                 " cannot be restored: its session is missing or unreadable; no new account is "
                 "made");
    ShowSignInNotRestored();
    TurnOnSignInButtons();
    return;
  }
  restoringSavedLogin_ = saved;
  startRoutine(ChooseSignIn(type, std::nullopt));
}

bool AppHandler::HoldsSavedSession(const SavedLogin& saved) const {
  const std::optional<AuthUser> held = firebase ? firebase->SessionUser() : std::nullopt;
  return held && !saved.userId.empty() && held->uid == saved.userId;
}

namespace {

bool usernamePopupOpen(Engine& engine) {
  Object* popup = engine.findWithTag(tags::SignInPopup);
  if (!popup) return false;
  for (Object* child : popup->children())
    if (child->activeSelf()) return true;
  return false;
}

}  // namespace

void AppHandler::SavedLoginFailed(const SavedLogin& saved) {
  // A Google sign-in the player gave up (or that the Google client failed) is the player's
  // to start again, or to change for another sign-in.
  const bool googleGivenUp =
      static_cast<tivrel::loginType>(saved.loginType) == tivrel::loginType::GOOGLE &&
      !(firebase && firebase->GoogleAccountHeld());
  if (usernamePopupOpen(engine()) || googleGivenUp) {
    TurnOnSignInButtons();
    TellSignInFailure(static_cast<tivrel::loginType>(saved.loginType));
    return;
  }
  if (HoldsSavedSession(saved)) {
    log::warning("[AppHandler] The automatic sign-in of user " + saved.userId +
                 " failed for now; its session is kept and a retry is offered");
    OfferSignInRetry();
    return;
  }
  log::warning("[AppHandler] The saved sign-in of user " + saved.userId +
               " could not be restored: its session is gone or was refused");
  ShowSignInNotRestored();
  TurnOnSignInButtons();
}

void AppHandler::TellSignInFailure(tivrel::loginType loginType) {
  if (usernamePopupOpen(engine())) return;
  FirebaseHandler* backend = FirebaseHandler::of(engine());
  ShowSignInFailure(signInFailureLine(loginType, backend ? backend->ProviderFailure() : ""));
}

void AppHandler::ShowSignInFailure(const std::string& line) {
  Object* holder = engine().findWithTag("SignInFailure");
  Object* message = holder ? Functions::GetChildWithName(holder, "SignInFailureMessage") : nullptr;
  Label* label = message ? message->getComponent<Label>() : nullptr;
  if (!label) return;
  label->setText(line);
  message->setActive(!line.empty());
}

void AppHandler::OfferSignInRetry() {
  hideLoaders(engine());
  if (Object* buttons = engine().findByName(names::SignInButtons)) buttons->setActive(false);
  Functions::toggleAllChildrenOfTag(engine(), tags::SignInRetry, true);
}

void AppHandler::ShowSignInNotRestored() {
  Functions::toggleAllChildrenOfTag(engine(), tags::SignInNotice, true);
}

void AppHandler::RetrySavedLogin() {
  if (signInRunning()) return;
  log::info("[AppHandler] Trying the saved login again");
  Object* retry = engine().findWithTag(tags::SignInRetry);
  if (!retry) return;
  Functions::toggleAllChildrenOfObject(retry, false);
  // The loader and the sign-in buttons beside the retry come back as at the start: the
  // buttons shown, not yet interactable.
  for (const std::string_view name : {names::SignInButtons, names::Loader})
    if (Object* shown = Functions::FindChildByName(retry->parent(), name)) shown->setActive(true);
  RestoreSavedLogin();
}

void AppHandler::SaveLogin(const std::string& userId, tivrel::loginType loginType) {
  SavedLogin saved{userId, static_cast<std::int32_t>(loginType)};
  preferences::setString("SavedLogin", saved.ToJson());
  preferences::save();
}

std::optional<SavedLogin> AppHandler::GetSavedLogin() const {
  const std::string text = preferences::getString("SavedLogin");
  if (text.empty()) return std::nullopt;
  return SavedLogin::FromJson(text);
}

void AppHandler::setErrorLogin(const std::string& error) {
  Object* popup = engine().findWithTag(tags::SignInPopup);
  Object* label = popup ? Functions::GetChildWithName(popup, names::Error) : nullptr;
  if (Label* text = label ? label->getComponent<Label>() : nullptr) text->setText(error);
}

namespace {

void forgetSavedLogin() {
  for (const char* key : {"SavedLogin", "AppleUserId", "AppleIDToken"}) preferences::remove(key);
}

}  // namespace

void AppHandler::logOut() {
  SaveGames();
  user = nullptr;
  initializationFinished = false;
  if (firebase) firebase->logOut();
  forgetSavedLogin();
  engine().loadScene("SplashScreen");
  safeAreaFixed = false;
}

void AppHandler::logOutAndDelete() {
  user = nullptr;
  initializationFinished = false;
  if (firebase) firebase->logOutAndDelete();
  forgetSavedLogin();
  engine().loadScene("SplashScreen");
  safeAreaFixed = false;
}

}  // namespace tivrel
