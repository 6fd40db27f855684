#pragma once
// The command router: the component through which a scene's controls act. This part holds
// the sign-in scene's commands: the sign-in buttons and the sign-up popup in which a new
// player chooses a username.
#include <string>

#include "Scripts/User.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace tivrel {

class AppHandler;

class UiHandler : public Component {
 public:
  /// The application shell, found by name when the scene starts.
  Ref<AppHandler> appHandler;

  /// Starts a Google sign-in.
  void GoogleSignIn();
  /// Starts an Apple sign-in.
  void AppleSignIn();
  /// Starts a Facebook sign-in (no provider answers it).
  void FacebookSignIn();
  /// Starts an anonymous sign-in with no username.
  void AnonymousSignIn();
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
  /// Shows the input background in its editing look.
  void startEditUsername();
  /// Closes the sign-up popup and makes the sign-in buttons clickable again.
  void closeUsernamePopup();

  /// Finds the shell and follows the popup's input field as the player types.
  void start() override;
  /// The commands above, for button bindings (input-field commands take the field's object).
  void describe(Describer& d) override;

 private:
  /// The shell's component on the first active object named "AppHandler", or null.
  static AppHandler* findShell();
  void startSignIn(tivrel::loginType loginType, std::optional<std::string> username);
};

}  // namespace tivrel
