// Every sign-in: the provider sign-in through the backend, the username popup for a Google or
// Apple user without a valid name, and the end of the sign-in (picture, saved login, main
// scene).
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "Scripts/UiHandler.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {
namespace {

// Logs why a sign-in failed; the sign-in then completes with no user.
std::shared_ptr<User> failed(const std::string& why) {
  log::error("[FirebaseSignIn] Firebase sign-in failed: " + why);
  return nullptr;
}

}  // namespace

// Runs one sign-in from the choice to the main scene. The saved login under restore is taken out
// and cleared first, so that it belongs to this run alone and a later choice by the player is
// handled as a fresh sign-in.
Routine AppHandler::ChooseSignIn(tivrel::loginType loginType, std::optional<std::string> username) {
  const std::optional<SavedLogin> restoring = std::exchange(restoringSavedLogin_, std::nullopt);
  // Only a Google sign-in that the backend agrees to cancel gives way to the new choice; in every
  // other case the running one goes on and the new request is dropped.
  if (signInGuard_.underWay()) {
    const std::string asked = loginTypeName(loginType);
    FirebaseHandler* backend = FirebaseHandler::of(engine());
    if (!backend || !backend->CancelGoogleSignIn("the " + asked + " sign-in was chosen instead")) {
      log::warning("[AppHandler] A sign-in is already running; the " + asked +
                   " sign-in asked for now is ignored");
      co_return;
    }
    log::info("[AppHandler] The Google sign-in waiting for the browser is cancelled; the " + asked +
              " sign-in follows");
    // Tells the cancelled run, when it comes to its failure branch, to leave the buttons and the
    // failure line alone. The loop then waits for that run to let go of the guard, so two sign-ins
    // do not overlap.
    signInReplaced_ = true;
    while (signInGuard_.underWay()) co_await nextFrame();
  }
  // Shared with the image callback below, so after a success the hold outlives this routine and
  // ends with its last copy. An early return drops the only copy, which frees the guard for the
  // next choice.
  auto slot = std::make_shared<SignInGuard::Hold>(signInGuard_);
  ShowSignInFailure("");
  const bool submittedFromPopup = username.has_value();
  Task<std::shared_ptr<User>> task = SignInFirebaseUser(loginType, std::move(username));
  Result<std::shared_ptr<User>> result = co_await task;
  // A null user counts as a failure just as an error does. It also comes back when the username
  // popup has been opened, so this branch runs then too, and TellSignInFailure keeps quiet as long
  // as the popup shows.
  if (!result.ok() || !result.value()) {
    log::error("Firebase sign-in failed: " +
               (result.ok() ? std::string() : result.error().message));
    // A sign-in cancelled for another leaves the screen to that one.
    if (std::exchange(signInReplaced_, false)) co_return;
    // A failed restore has its own ending: SavedLoginFailed chooses between the sign-in buttons, a
    // retry and a notice.
    if (restoring) {
      SavedLoginFailed(*restoring);
      co_return;
    }
    TurnOnSignInButtons();
    // A failed sign-up closes its popup, whose save button has given up its action, so
    // that the sign-in buttons are what the player sees again.
    if (submittedFromPopup)
      PopupQueue::close(engine().findWithTag(tags::SignInPopup), PopupShows::Children);
    // Comes after the close, because TellSignInFailure writes nothing while a child of the popup
    // is active.
    TellSignInFailure(loginType);
    co_return;
  }
  user = result.value();
  Ref<AppHandler> self(this);
  std::shared_ptr<User> signedIn = user;
  user->InitiateImageLoading(*this, [self, signedIn, loginType, slot] {
    // The picture can arrive late. If the handler is gone, or a log-out or another sign-in has
    // changed `user` meanwhile, this result is stale and must not save a login or change the
    // scene.
    if (!self || self->user != signedIn) return;
    // The login is saved only here, so a sign-in that fails on the way leaves the earlier saved
    // login as it was.
    self->SaveLogin(signedIn->id, loginType);
    self->initializationFinished = true;
    self->initializationSkipped = false;
    // A save an earlier run could not send is taken up before the main screen shows the games.
    self->ResumeUnsentGames();
    self->engine().loadScene("MainScene");
  });
}

// Signs in with the provider, settles the username and then has the backend handle the Firestore
// user. Backend errors are logged and turned into a null user, and null is also the answer when
// the popup has to ask for a name.
Task<std::shared_ptr<User>> AppHandler::SignInFirebaseUser(tivrel::loginType loginType,
                                                           std::optional<std::string> username) {
  log::info("[FirebaseSignIn] Trying to sign in with login type: " + loginTypeName(loginType));
  FirebaseHandler* backend = FirebaseHandler::of(engine());
  if (!backend) co_return failed("no backend component");
  // Stays empty for a Facebook login, which therefore falls through to the error at the end.
  std::optional<AuthUser> firebaseUser;
  switch (loginType) {
    case tivrel::loginType::GOOGLE: {
      log::info("[FirebaseSignIn] Signing in with Google");
      // The browser may be left unfinished: the player can give the sign-in up meanwhile.
      ShowCancelSignIn(true);
      auto signedIn = co_await backend->SignInWithGoogleAsync();
      // Hidden before the result is looked at, so that a failed or cancelled wait removes the
      // control as well.
      ShowCancelSignIn(false);
      if (!signedIn.ok()) co_return failed(signedIn.error().message);
      firebaseUser = signedIn.value();
      log::info("[FirebaseSignIn] Signed in with Google");
      // Without a user there is no uid to look a name up by. When a name was given, the break
      // leads to the same null result through the last lines of the method.
      if (!firebaseUser) {
        if (!username) co_return failed("the Google sign-in gave no user");
        break;
      }
      if (!username) {
        auto stored = co_await backend->getUsernameById(firebaseUser->uid);
        if (!stored.ok()) co_return failed(stored.error().message);
        // A name already stored for this uid wins over the one taken from the display name.
        username = stored.value() ? *stored.value() : firstWord(firebaseUser->displayName);
      }
      // A name submitted from the popup is tested here too, so an invalid one opens the popup
      // again instead of reaching Firestore.
      if (!username || !Functions::isUsernameValid(*username)) {
        ShowUsernamePopup(loginType);
        co_return std::shared_ptr<User>();
      }
      break;
    }
    case tivrel::loginType::APPLE: {
      log::info("[FirebaseSignIn] Signing in with Apple");
      auto signedIn = co_await backend->SignInAppleAsync();
      if (!signedIn.ok()) co_return failed(signedIn.error().message);
      log::info("[FirebaseSignIn] Signed in with Apple");
      log::info("[FirebaseSignIn] Username: " + username.value_or(""));
      auto [suggestedName, handle] = signedIn.value();
      firebaseUser = handle;
      if (!username) {
        if (!firebaseUser) co_return failed("the Apple sign-in gave no user");
        auto stored = co_await backend->getUsernameById(firebaseUser->uid);
        if (!stored.ok()) co_return failed(stored.error().message);
        // Apple passes on a person's name only at the first authorization, so later sign-ins
        // depend on the stored name. If neither is there, `username` stays empty and the popup
        // asks for one.
        username = stored.value() ? stored.value() : suggestedName;
      }
      log::info("[FirebaseSignIn] Username: " + username.value_or(""));
      if (!username || !Functions::isUsernameValid(*username)) {
        ShowUsernamePopup(loginType);
        co_return std::shared_ptr<User>();
      }
      break;
    }
    case tivrel::loginType::ANONYMOUS: {
      log::info("[FirebaseSignIn] Signing in anonymously");
      auto signedIn = co_await backend->SignInAnonymouslyAsync();
      if (!signedIn.ok()) co_return failed(signedIn.error().message);
      firebaseUser = signedIn.value();
      log::info("[FirebaseSignIn] Signed in anonymously");
      break;
    }
    case tivrel::loginType::FACEBOOK:
      break;
  }
  // A guest may go on without a name, any other login needs one. For example, ANONYMOUS with no
  // username passes, while a Google user gets here with a valid name or has already left through
  // the popup.
  if (firebaseUser && (loginType == tivrel::loginType::ANONYMOUS || username)) {
    log::info("[FirebaseSignIn] Handling Firestore user");
    auto handled = co_await backend->HandleFirestoreUser(*firebaseUser, loginType, username);
    if (!handled.ok()) co_return failed(handled.error().message);
    log::info("[FirebaseSignIn] Handled Firestore user");
    co_return handled.value();
  }
  log::error("[FirebaseSignIn] Firebase sign-in failed");
  co_return std::shared_ptr<User>();
}

// Only asks the backend to cancel. The run waiting in ChooseSignIn does the rest through its
// ordinary failure branch, since `signInReplaced_` is not set here.
void AppHandler::CancelSignIn() {
  FirebaseHandler* backend = FirebaseHandler::of(engine());
  if (backend && backend->CancelGoogleSignIn("the player cancelled it")) {
    log::info("[AppHandler] The player cancelled the Google sign-in waiting for the browser");
    return;
  }
  log::warning("[AppHandler] No sign-in waits for the browser; there is nothing to cancel");
  // No waiting run is there to hide the control, so it is hidden here.
  ShowCancelSignIn(false);
}

void AppHandler::ShowCancelSignIn(bool shown) {
  for (Object* holder : engine().findAllWithTag(tags::CancelSignIn))
    Functions::toggleAllChildrenOfObject(holder, shown);
}

// Opens the popup and ties its save button to the provider that asked for the name, so that the
// name goes back to the same kind of sign-in.
void AppHandler::ShowUsernamePopup(tivrel::loginType loginType) {
  const bool apple = loginType == tivrel::loginType::APPLE;
  // The numbered progress lines are logged for Apple only.
  const auto step = [apple](const char* number) {
    if (apple) log::info(std::string("[FirebaseSignIn] ") + number);
  };
  log::info("[FirebaseSignIn] Username is invalid");
  Object* popup = engine().findWithTag(tags::SignInPopup);
  if (!popup) {
    log::error("[FirebaseSignIn] No username popup tagged \"SignInPopup\" in this scene");
    return;
  }
  PopupQueue::open(popup, PopupShows::Children);
  step("2");
  Object* router = engine().findByName(names::UI);
  // The router and the input are held as Refs because the button's action runs later, when either
  // may be gone; the action tests both at each press.
  Ref<UiHandler> ui(router ? router->getComponent<UiHandler>() : nullptr);
  step("3");
  Object* saveObject = Functions::GetChildWithName(popup, names::SaveUsernameButton);
  Button* button = saveObject ? saveObject->getComponent<Button>() : nullptr;
  step("4");
  Ref<InputField> input(popup->getComponentInChildren<InputField>());
  step("5");
  if (!ui || !button || !input) {
    log::error("[FirebaseSignIn] The username popup lacks its router, save button or input field");
    return;
  }
  if (apple) {
    step("6");
    button->setListener([ui, input] {
      if (ui && input) ui->saveAppleUsername(input.get());
    });
    step("7");
  } else {
    button->setListener([ui, input] {
      if (ui && input) ui->saveGoogleUsername(input.get());
    });
  }
  step("8");
}

}  // namespace tivrel
