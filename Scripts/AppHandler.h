#pragma once
// The application shell: one component on the object named and tagged "AppHandler" that
// survives scene loads. It starts the app (permissions, connectivity, the backend, the saved
// login or the sign-in buttons), runs every sign-in, keeps the day's games (rollover, saving,
// the game to open), follows connectivity, scene changes and the app's lifecycle for presence,
// and holds the theme choice and the safe-area padding of the current scene.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/SignInGuard.h"
#include "Scripts/User.h"
#include "platform/engine.h"

namespace tivrel {

class AdsHandler;
class FirebaseHandler;
class GameHandler;
class MusicHandler;

/// The stored colour theme.
enum class Theme { LIGHT = 0, DARK = 1 };

class AppHandler : public Component {
 public:
  AppHandler();
  ~AppHandler() override;

  /// Root of the light-theme layout of the current scene.
  Ref<Object> Light;
  /// Root of the dark-theme layout of the current scene.
  Ref<Object> Dark;
  /// The light Apple sign-in button (kept for the layouts; nothing reads it).
  Ref<Object> lightAppleSignIn;
  /// The dark Apple sign-in button.
  Ref<Object> darkAppleSignIn;
  /// The light Google sign-in button.
  Ref<Object> lightGoogleSignIn;
  /// The dark Google sign-in button.
  Ref<Object> darkGoogleSignIn;
  /// The signed-in user, shared with the backend; null while nobody is signed in.
  std::shared_ptr<User> user;
  /// The backend component, found by tag when the initialisation sequence runs.
  Ref<FirebaseHandler> firebase;
  /// The advertising wrapper, created by the initialisation sequence.
  std::unique_ptr<AdsHandler> ads;
  /// True from the end of a sign-in until log-out; gates the rollover and the saves.
  bool initializationFinished = false;
  /// True after a start without connectivity until a sign-in completes.
  bool initializationSkipped = false;
  /// The open game scene's controller, told before a new day replaces the user's games.
  Ref<GameHandler> openGame;
  /// The music player (kept for the scene; nothing reads it).
  Ref<MusicHandler> music;
  /// Connectivity as last shown to the player.
  bool isConnected = true;
  /// The scene the last tick saw.
  std::string currentScene = "SplashScreen";
  /// True once the safe area of the current scene has been applied; false after a failure.
  bool safeAreaFixed = false;

  /// True exactly when the preference "ColorMode" holds "dark".
  bool isDarkModeEnabled() const;
  /// `Theme::DARK` in dark mode, else `Theme::LIGHT`.
  Theme getColorTheme() const;
  /// Hides `light` and shows `dark` (either may be missing).
  void changeToDarkMode(Object* light, Object* dark);
  /// Shows `light` and hides `dark` (either may be missing).
  void changeToLightMode(Object* light, Object* dark);
  /// Shows the root of the stored theme and hides the other.
  void HandleDarkMode(Object* light, Object* dark);
  /// Pads the current theme root's "ObjectGroup" below the safe area and sets `safeAreaFixed`;
  /// a failure is logged and leaves `safeAreaFixed` false so that it is tried again.
  void HandleSafeArea();

  /// Stepped routine: waits for the backend, then signs in with the saved login or offers the
  /// sign-in buttons; tells the player when the device lacks what the backend needs.
  Routine InitSignInPopup();
  /// Tries the saved login again after the automatic sign-in failed for now (the retry
  /// button's command): the retry offer gives way to the loader.
  void RetrySavedLogin();
  /// Stores the login of a finished sign-in under "SavedLogin" and flushes the store.
  void SaveLogin(const std::string& userId, tivrel::loginType loginType);
  /// The stored login; none when absent or empty. Throws std::invalid_argument on bad text.
  std::optional<SavedLogin> GetSavedLogin() const;
  /// Saves the games, forgets the user, signs out, deletes the saved login and reloads the
  /// sign-in scene.
  void logOut();
  /// Forgets the user at once (nothing of it is saved again), starts the account's deletion,
  /// deletes the saved login and reloads the sign-in scene.
  void logOutAndDelete();

  /// Stepped routine: every sign-in. One at a time: a second one while a Google sign-in waits
  /// for the browser cancels that wait and follows it; while any other runs, it is logged and
  /// ignored.
  Routine ChooseSignIn(tivrel::loginType loginType, std::optional<std::string> username);
  /// The sign-in screen's cancel button: gives up the Google sign-in waiting for the browser,
  /// whose failure brings the sign-in buttons back.
  void CancelSignIn();
  /// True while a sign-in is under way (from its start until the main scene is loading or it
  /// has failed).
  bool signInRunning() const { return signInGuard_.underWay(); }

  /// Writes the user's games and counters, once the sign-in has finished; otherwise nothing.
  void SaveGames();
  /// The signed-in user's games; only while a user is signed in (`user` not null).
  Games& getGames();
  /// Stores under "showGame" the finished game to reopen, if any.
  void SetGameToShow();
  /// True when the game scene must be opened through a rewarded advertisement.
  bool checkAd() const;
  /// True on the first call on this device only.
  bool isFirstTime();
  /// The advertising wrapper, or null before the initialisation sequence.
  AdsHandler* getAdsHandler() const { return ads.get(); }
  /// The backend component, or null.
  FirebaseHandler* getFirebaseHandler() const { return firebase.get(); }

  /// Stepped routine: compares the app's version with the lowest usable one; shows the
  /// force-update popup when the app is older, else calls `noUpdateCallback`.
  Routine CheckForceUpdate(std::function<void()> noUpdateCallback);
  /// Asks the player, in a native dialog, to rate the app, at most once every three days and
  /// never again once refused.
  void AskForRating();

  /// Scene fields "Light", "Dark" and the sign-in button fields.
  void describe(Describer& d) override;
  /// The start sequence.
  void start() override;
  /// The per-frame tick.
  void update() override;
  /// Saves and marks presence when the app goes to or comes back from the background.
  void onAppPause(bool pauseStatus) override;
  /// Saves and marks presence when the app loses or regains focus.
  void onAppFocus(bool hasFocus) override;
  /// Saves and marks the user offline.
  void onAppQuit() override;

 private:
  friend struct AppHandlerTestAccess;
  class OnClickListener;

  /// In dark mode switches the shell's own roots to dark; in light mode leaves them alone.
  void HandleDarkMode();
  /// The current theme's root: the matching field, else the active object of that name.
  Object* currentThemeRoot() const;

  static void HandlePermissions();
  void DontDestroy();
  static bool CheckInternetConnection();
  void ShowNoInternetDialog();
  void HideNoInternetDialog();
  void InitializationSequence();
  void TurnOnSignInButtons();
  /// Hides the loader and shows the message that the game cannot reach its services here.
  void ShowStartupFailure(const std::string& reason);
  /// Once a run, names on the sign-in screen (and in the log) the service's files that were
  /// found damaged and kept aside at start; with `failed` the start-up failure message follows.
  void ReportDamagedFiles(bool failed);
  /// Signs in again with the saved login; the sign-in buttons when it cannot be read.
  void RestoreSavedLogin();
  void loginWithPreviousSession();
  /// Whether the authentication client still holds the session of this saved login.
  bool HoldsSavedSession(const SavedLogin& saved) const;
  /// After a failed automatic sign-in: a retry while the saved session is still held (the
  /// service did not answer, or failed), else the sign-in buttons with the notice that the
  /// saved sign-in could not be restored. A Google sign-in given up in the Google client, or
  /// one that asks for a username, offers the sign-in buttons.
  void SavedLoginFailed(const SavedLogin& saved);
  /// Hides the loader and the sign-in buttons and shows the retry message and button.
  void OfferSignInRetry();
  /// Shows the notice that the saved sign-in could not be restored.
  void ShowSignInNotRestored();
  /// Tells on the sign-in screen why a Google or Apple sign-in failed, unless the username
  /// popup is what the player sees.
  void TellSignInFailure(tivrel::loginType loginType);
  /// Shows the sign-in failure line with this text; empty hides it.
  void ShowSignInFailure(const std::string& line);
  void setErrorLogin(const std::string& error);

  Task<std::shared_ptr<User>> SignInFirebaseUser(tivrel::loginType loginType,
                                                 std::optional<std::string> username);
  /// Shows the username popup and gives its save button the save action of `loginType`.
  void ShowUsernamePopup(tivrel::loginType loginType);
  /// Shows or hides the sign-in screen's cancel button (the children of "CancelSignIn").
  void ShowCancelSignIn(bool shown);

  void HandleInternetConnection();
  /// Once per signed-in user: sends the save an earlier run left unsent, when it is further on.
  void ResumeUnsentGames();
  void RolloverCheck();
  void HandleSceneChange();
  Routine updateLastOnline();
  /// Starts a presence write and logs its failure.
  void markPresence(bool online);

  void InitGameSettings();
  void InitGames(const std::string& formattedDate, bool resetCombo);
  void UpdateProfilePopup();

  void ShowForceUpdateDialog();

  SignInGuard signInGuard_;
  /// True from the cancel of a Google sign-in for another sign-in until the cancelled one has
  /// ended: the screen then belongs to the one that follows.
  bool signInReplaced_ = false;
  /// True the first time a stored day is given, so that its warning is written once.
  bool noteOnce(const std::string& storedDate);
  /// The user whose unsent save has been looked for.
  std::weak_ptr<User> unsentCheckedFor_;
  /// The stored day last warned about (unreadable, or after today).
  std::string storedDateNoted_;
  /// The saved login being restored, from the start of the automatic sign-in until its
  /// `ChooseSignIn` has begun.
  std::optional<SavedLogin> restoringSavedLogin_;
};

}  // namespace tivrel
