// The router's sign-in scene commands: the sign-in buttons and the sign-up popup in which a
// new player chooses a username.
#include <optional>
#include <string>

#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "Scripts/UiHandler.h"
#include "platform/log.h"

namespace tivrel {
namespace {

const char* const kInvalidUsername = "שם המשתמש יכיל 01-2 תווים בעברית ומספרים בלבד";

void setSprite(Engine& engine, const char* objectName, const std::string& sprite) {
  Object* holder = engine.findByName(objectName);
  if (Image* image = holder ? holder->getComponent<Image>() : nullptr) image->setSprite(sprite);
}

// Passes null through, for a null object as for one without a field, so the commands below can
// hand the result straight to methods that return on null.
InputField* fieldOf(Object* object) {
  return object ? object->getComponentInChildren<InputField>() : nullptr;
}

}  // namespace

// Has each edit in the popup's fields repaint the popup through checkUsernameValid. The popup must
// already be in the scene, since nothing here tries again.
void UiHandler::followSignUpInput() {
  Object* popup = engine().findWithTag(tags::SignInPopup);
  if (!popup) return;
  for (InputField* field : popup->getComponentsInChildren<InputField>(true)) {
    Ref<InputField> held(field);
    Ref<UiHandler> self(this);
    // Both references are tested at each call, so a change that arrives after the handler or the
    // field has gone is ignored. The new text is not used: checkUsernameValid reads the field
    // itself.
    field->onValueChanged().add([self, held](const std::string&) {
      if (self && held) self->checkUsernameValid(held.get());
    });
  }
}

// Gives the shell kept in appHandler, looking it up again when that reference is empty. Null,
// after an error line, means there is none, and the callers then start nothing.
AppHandler* UiHandler::signInShell() {
  // The shell found at the start may have been a reloaded scene's copy, gone after its first
  // frame; the surviving shell is found again then.
  if (!appHandler) appHandler = findShell();
  if (!appHandler) log::error("[UiHandler] No shell to sign in with");
  return appHandler.get();
}

// The sign-in is a routine run on this handler. nullopt comes from the plain sign-in buttons,
// which choose no name; saveUsername passes the name it has checked.
void UiHandler::startSignIn(tivrel::loginType loginType, std::optional<std::string> username) {
  if (AppHandler* shell = signInShell())
    startRoutine(shell->ChooseSignIn(loginType, std::move(username)));
}

void UiHandler::GoogleSignIn() {
  Functions::playPop(engine(), 0.15f);
  startSignIn(tivrel::loginType::GOOGLE, std::nullopt);
}

void UiHandler::AppleSignIn() {
  Functions::playPop(engine(), 0.15f);
  startSignIn(tivrel::loginType::APPLE, std::nullopt);
}

void UiHandler::FacebookSignIn() {
  Functions::playPop(engine(), 0.15f);
  startSignIn(tivrel::loginType::FACEBOOK, std::nullopt);
}

void UiHandler::AnonymousSignIn() {
  Functions::playPop(engine(), 0.15f);
  startSignIn(tivrel::loginType::ANONYMOUS, std::nullopt);
}

// Looks the shell up itself instead of calling signInShell, so that a missing one is logged as a
// failed cancel and not as a failed sign-in.
void UiHandler::CancelSignIn() {
  Functions::playPop(engine(), 0.15f);
  if (!appHandler) appHandler = findShell();
  if (!appHandler) {
    log::error("[UiHandler] No shell whose sign-in to cancel");
    return;
  }
  appHandler->CancelSignIn();
}

// Shows the popup and points its save button at saveUsername. The object the command passes is not
// used: the popup is found by its tag.
void UiHandler::openSignUpPopup(Object*) {
  Functions::playPop(engine(), 0.15f);
  Object* popup = engine().findWithTag(tags::SignInPopup);
  if (!popup) {
    log::error("[UiHandler] No sign-up popup tagged \"SignInPopup\"");
    return;
  }
  PopupQueue::open(popup, PopupShows::Children);
  Object* saveObject = Functions::GetChildWithName(popup, names::SaveUsernameButton);
  Button* button = saveObject ? saveObject->getComponent<Button>() : nullptr;
  Ref<InputField> input(fieldOf(popup));
  if (!button || !input) {
    log::error("[UiHandler] The sign-up popup lacks its save button or input field");
    return;
  }
  Ref<UiHandler> self(this);
  // Must be set at each opening, because saveUsername strips the button's listeners once it
  // accepts a name. The field's text is read at the press, not now.
  button->setListener([self, input] {
    if (self && input) self->saveUsername(input.get(), tivrel::loginType::ANONYMOUS);
  });
}

// Changes only the look of the popup and does not disable the save button, which is why
// saveUsername checks the name again. Without a shell the light theme is used.
void UiHandler::checkUsernameValid(InputField* inputField) {
  if (!inputField) return;
  AppHandler* shell = Functions::getAppHandler(engine());
  const bool dark = shell && shell->getColorTheme() == Theme::DARK;
  const bool valid = Functions::isUsernameValid(inputField->text());
  setSprite(engine(), "SaveUsernameButton",
            !valid ? "Images/SplashScreen/Light/saveUsernameButtonDisabled"
            : dark ? "Images/SplashScreen/Dark/saveUsernameButton"
                   : "Images/SplashScreen/Light/saveUsernameButton");
  setSprite(engine(), "UsernameTextInputBackground",
            std::string("Images/SplashScreen/") + (dark ? "Dark" : "Light") + "/enterUsername" +
                (valid ? "Green" : "Yellow"));
}

// An invalid name stops before the button is touched, so the player can correct it and press
// again. A valid one clears the old error, takes the button's listeners away, shows its loader and
// then starts the sign-in.
void UiHandler::saveUsername(InputField* inputField, tivrel::loginType loginType) {
  if (!inputField) return;
  const std::string username = inputField->text();
  log::info("[FirebaseSignIn] Attempting to save username: " + username +
            " with login type: " + loginTypeName(loginType));
  Object* errorObject = engine().findByName(names::Error);
  Label* error = errorObject ? errorObject->getComponent<Label>() : nullptr;
  if (!Functions::isUsernameValid(username)) {
    log::info("[FirebaseSignIn] Username is invalid");
    if (error) error->setText(kInvalidUsername);
    return;
  }
  log::info("[FirebaseSignIn] Username is valid");
  if (error) error->setText("");
  if (Object* saveObject = engine().findByName(names::SaveUsernameButton)) {
    // With its listeners gone, a second press does not start another sign-in while this one runs.
    if (Button* button = saveObject->getComponent<Button>()) button->removeAllListeners();
    if (Object* loader = Functions::FindChildByName(saveObject, names::Loader))
      loader->setActive(true);
  }
  Functions::playPop(engine(), 0.15f);
  startSignIn(loginType, username);
}

void UiHandler::saveGoogleUsername(InputField* inputField) {
  saveUsername(inputField, tivrel::loginType::GOOGLE);
}

void UiHandler::saveAppleUsername(InputField* inputField) {
  saveUsername(inputField, tivrel::loginType::APPLE);
}

void UiHandler::saveAnonymousUsername(InputField* inputField) {
  saveUsername(inputField, tivrel::loginType::ANONYMOUS);
}

void UiHandler::startEditUsername() {
  // The settings screen's edit box of the theme shown: the other theme's root is inactive, so
  // the lookup by name finds the shown one.
  AppHandler* shell = Functions::getAppHandler(engine());
  const bool dark = shell && shell->getColorTheme() == Theme::DARK;
  setSprite(
      engine(), "EditUsername",
      std::string("Images/SplashScreen/") + (dark ? "Dark" : "Light") + "/enterUsernameGreen");
}

// Closes with the same PopupShows::Children that openSignUpPopup opened with, then makes the
// sign-in buttons answer again.
void UiHandler::closeUsernamePopup() {
  PopupQueue::close(engine().findWithTag(tags::SignInPopup), PopupShows::Children);
  Object* buttons = engine().findByName(names::SignInButtons);
  if (!buttons) return;
  for (Button* button : buttons->getComponentsInChildren<Button>()) button->setInteractable(true);
}

void UiHandler::RetrySignIn() {
  Functions::playPop(engine(), 0.15f);
  if (AppHandler* shell = signInShell()) shell->RetrySavedLogin();
}

// The lambdas hold a bare `this`, so the commands must not be run after this handler is destroyed.
// The names are plain strings: renaming a method does not rename its command.
void UiHandler::describeSignInCommands(Describer& d) {
  d.command("GoogleSignIn", [this] { GoogleSignIn(); });
  d.command("AppleSignIn", [this] { AppleSignIn(); });
  d.command("FacebookSignIn", [this] { FacebookSignIn(); });
  d.command("AnonymousSignIn", [this] { AnonymousSignIn(); });
  d.command("CancelSignIn", [this] { CancelSignIn(); });
  d.command("openSignUpPopup", [this](Object* o) { openSignUpPopup(o); });
  d.command("checkUsernameValid", [this](Object* o) { checkUsernameValid(fieldOf(o)); });
  d.command("saveGoogleUsername", [this](Object* o) { saveGoogleUsername(fieldOf(o)); });
  d.command("saveAppleUsername", [this](Object* o) { saveAppleUsername(fieldOf(o)); });
  d.command("saveAnonymousUsername", [this](Object* o) { saveAnonymousUsername(fieldOf(o)); });
  d.command("startEditUsername", [this] { startEditUsername(); });
  d.command("closeUsernamePopup", [this] { closeUsernamePopup(); });
  d.command("RetrySignIn", [this] { RetrySignIn(); });
}

}  // namespace tivrel
