#pragma once
// The command router: the component through which every scene's controls act. Each command
// plays the click where the game does, then forwards to the current scene's controller
// (GameHandler, MainHandler, SettingsHandler), to the shell or its advertising wrapper, or
// loads another scene. It also runs the sign-up popup in which a new player chooses a
// username before the first sign-in completes.
#include <optional>
#include <string>

#include "Scripts/User.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace tivrel {

class AppHandler;
class GameHandler;
class SettingsHandler;

class UiHandler : public Component {
 public:
  /// The application shell, found by name when the scene starts.
  Ref<AppHandler> appHandler;
  /// The settings screen's controller; empty outside the settings scene.
  Ref<tivrel::SettingsHandler> SettingsHandler;
  /// The game screen's controller; empty outside the game scene.
  Ref<GameHandler> gameHandler;

  // Scenes.
  /// Opens the game scene, through a rewarded advertisement when one is due.
  void GoToGameScene();
  /// Marks the finished game to reopen, then opens the game scene as above.
  void GoToPreviousGameScene();
  /// Opens the main scene.
  void GoToMainScene();
  /// Opens the settings scene.
  void GoToSettingsScene();

  // The game screen.
  /// Submits the current row.
  void EnterWord();
  /// Shows the game's information popup.
  void showInfoPopup();
  /// Closes the win popup and shows the share popup.
  void showSharePopup();
  /// Hides the win popup.
  void hideWinPopup();
  /// Hides the game's information popup.
  void hideInfoPopup();
  /// Hides the lose popup.
  void hideLosePopup();
  /// Hides the popup that shows the revealed word.
  void hideLoseRevealPopup();
  /// Hides the share popup.
  void hideSharePopup();
  /// Replaces the lose popup with the revealed-word popup, then ends the game by revealing
  /// the word.
  void showLoseRevealPopup();
  /// After a rewarded advertisement, continues the lost game with two more rows.
  void twoMoreTries();
  /// Shares the board with the text that asks friends for help.
  void shareTries();
  /// Shares the solved board with its letters.
  void shareWin();
  /// Shares the solved board as coloured boxes only.
  void shareWinNoAnswers();

  // The main screen.
  /// Hides the main screen's information popup (and shows the banner).
  void hideInfoPopupMain();
  /// Shows every direct child of the profile popup.
  void showProfilePopup();
  /// Hides every direct child of the profile popup.
  void hideProfilePopup();
  /// Shares the profile card.
  void shareProfile();
  /// Opens the store page of the app, then quits.
  void openStore();

  // The settings screen.
  /// Switches the settings screen to the other theme.
  void changeColorMode();
  /// Redraws the music switch as off and mutes the music.
  void muteMusic();
  /// Turns the music on from the settings screen's switch.
  void unmuteMusic();

  // The sign-in scene.
  /// Starts a Google sign-in.
  void GoogleSignIn();
  /// Starts an Apple sign-in.
  void AppleSignIn();
  /// Starts a Facebook sign-in (no provider answers it).
  void FacebookSignIn();
  /// Starts an anonymous sign-in with no username.
  void AnonymousSignIn();
  /// Gives up the Google sign-in waiting for the browser; the sign-in buttons come back.
  void CancelSignIn();
  /// Opens the sign-up popup for an anonymous sign-in; the argument is not used.
  void openSignUpPopup(Object* popup);
  /// Restyles the popup's save button and input background after the typed name.
  void checkUsernameValid(InputField* inputField);
  /// Checks the typed name; a valid one starts the sign-in with it, an invalid one says why.
  void saveUsername(InputField* inputField, tivrel::loginType loginType);
  /// `saveUsername` for a Google sign-in.
  void saveGoogleUsername(InputField* inputField);
  /// `saveUsername` for an Apple sign-in.
  void saveAppleUsername(InputField* inputField);
  /// `saveUsername` for an anonymous sign-in.
  void saveAnonymousUsername(InputField* inputField);
  /// Gives the settings screen's username edit box (of the theme shown) its editing look.
  void startEditUsername();
  /// Closes the sign-up popup and makes the sign-in buttons clickable again.
  void closeUsernamePopup();
  /// Tries the saved login again after the automatic sign-in failed for now.
  void RetrySignIn();

  /// Finds the shell and the scene's controllers, and follows the sign-up popup's input field
  /// as the player types.
  void start() override;
  /// The commands above, for button bindings (input-field commands take the field's object).
  void describe(Describer& d) override;

 private:
  /// The shell's component on the first active object named "AppHandler", or null.
  AppHandler* findShell() const;
  void TryGetSettingsHandler();
  void TryGetGameHandler();
  /// Plays the click and loads the named scene in place of the engine's current one.
  static void GoToScene(Engine& engine, const std::string& name);
  /// Shows (`value`) or hides the game popup named `type`, from the next frame.
  void popupRoutine(const char* type, bool value, std::function<void()> callback = {});
  /// Runs `granted` once a rewarded advertisement has been watched to the end.
  void afterRewardedAd(std::function<void()> granted);
  void startSignIn(tivrel::loginType loginType, std::optional<std::string> username);
  /// The surviving shell, found again when the one found at the start is gone; null (logged)
  /// when there is none.
  AppHandler* signInShell();
  void followSignUpInput();
  /// The sign-in scene's commands, for `describe`.
  void describeSignInCommands(Describer& d);
};

}  // namespace tivrel
