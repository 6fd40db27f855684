#pragma once
// The settings screen's controller, on the object named "SettingsHandler" of "SettingsScene":
// the theme switch, the music switch, the in-place username edit, the profile picture from the
// gallery, log-out and account deletion with their confirmation popups.
#include <map>
#include <optional>
#include <string>

#include "Scripts/User.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace tivrel {

class AppHandler;
class FirebaseHandler;
class MusicHandler;
enum class Theme;

class SettingsHandler : public Component {
 public:
  /// The scene's light and dark roots.
  Ref<Object> Light, Dark;
  /// The username edit boxes: an image and a group opacity, an input field below.
  Ref<Object> lightEditUsername, darkEditUsername;
  /// Loaders shown while a new username is saved.
  Ref<Object> lightUsernameSavingLoader, darkUsernameSavingLoader;
  /// The music switches: an image and a button.
  Ref<Object> lightSwitch, darkSwitch;
  /// The "reduce motion" switches: an image and a button bound to `toggleReduceMotion`.
  Ref<Object> lightMotionSwitch, darkMotionSwitch;
  /// The confirmation popups of each theme.
  Ref<Object> darkLogoutConfirmPopup, darkDeleteAccountConfirmPopup, lightLogoutConfirmPopup,
      lightDeleteAccountConfirmPopup;
  /// The profile buttons in their default look.
  Ref<Object> lightProfileButton, darkProfileButton;
  /// The containers that show the user's picture instead.
  Ref<Object> lightProfileImageContainer, darkProfileImageContainer;
  /// Loaders shown while the picture is changed.
  Ref<Object> lightProfileLoader, darkProfileLoader;
  /// The application shell.
  Ref<AppHandler> appHandler;
  /// The music player.
  Ref<MusicHandler> music;
  /// The backend component, taken from the shell.
  Ref<FirebaseHandler> firebase;
  /// "Light" and "Dark": whether that theme's layout has had its safe-area padding here.
  std::map<std::string, bool> didAdjustSafeArea;
  /// The theme this screen shows.
  Theme theme{};
  /// True from the start of a username edit until it ends.
  bool isEditingUsername = false;

  /// Switches to the other theme, unless a username edit is open.
  void changeColorMode();
  /// Plays the click when turning on, redraws the switch and mutes or unmutes the music.
  void toggleMusic(bool value);
  /// Redraws the current theme's switch for music on (`value`) or off and makes its one
  /// action the opposite toggle.
  void changeSwitchImage(bool value);
  /// Unmutes (`value`) or mutes the music.
  void musicHandlerToggleMusic(bool value);
  /// Turns "reduce motion" over, stores it and redraws its switches.
  void toggleReduceMotion();
  /// Draws both themes' "reduce motion" switches as the setting stands.
  void showReduceMotionSwitches();

  /// Opens a username edit: the field's caret to the end and the edit box in its editing look.
  void startEditUsername();
  /// Restyles the current edit box for the typed name: green when valid, yellow when not.
  void checkUsernameValid(InputField* inputField);
  /// Ends the edit: an invalid name returns to the current one, a valid one is saved.
  void endUsernameEdit(InputField* inputField);
  /// Shows the logout confirmation of the current theme.
  void openLogoutConfirmPopup();
  /// Hides the logout confirmation of the current theme.
  void closeLogoutConfirmPopup();
  /// Shows the account-deletion confirmation of the current theme.
  void openDeleteAccountConfirmPopup();
  /// Hides the account-deletion confirmation of the current theme.
  void closeDeleteAccountConfirmPopup();
  /// Logs out through the shell.
  void logOut();
  /// Deletes the account through the shell, which returns to the sign-in scene at once.
  void logOutAndDelete();
  /// Starts the avatar change on this controller.
  void editAvatar();
  /// Stepped routine: asks the gallery for a picture; the rest follows in its callbacks.
  Routine ChooseAndUploadAvatar();
  /// Shows the user's picture in the current theme, when the user has one.
  void HandleProfilePhoto();

  /// The creation set-up: the shell, theme, backend, the edit boxes and the picture.
  void awake() override;
  /// The scene start: theme roots, banner, music switch, and the edit boxes' field events.
  void start() override;
  /// Scene fields and the commands the screen's buttons bind to.
  void describe(Describer& d) override;

 private:
  /// True while the dark theme is the one shown.
  bool dark() const;
  /// The current theme's member of a pair.
  Object* themed(const Ref<Object>& light, const Ref<Object>& darkOne) const;
  /// The input field inside an edit box, or null (logged).
  InputField* fieldOf(Object* editBox) const;
  /// Gives the current edit box a sprite.
  void styleEditBox(const char* sprite);
  /// Shows or hides one of the current theme's objects, logging it when missing.
  void show(const Ref<Object>& light, const Ref<Object>& darkOne, bool shown, const char* what);
  /// Opens or closes one of the current theme's confirmation popups, one popup at a time.
  void showPopup(const Ref<Object>& light, const Ref<Object>& darkOne, bool shown,
                 const char* what);
  /// Follows both edit boxes' fields: focus, typing and the end of editing.
  void followUsernameFields();
  /// The edit's opening steps, a few milliseconds after the field takes focus.
  Routine openUsernameEdit();
  /// The edit's closing steps: restore or save.
  Routine finishUsernameEdit(std::string name);
  /// Puts the current name back and leaves the edit box at rest.
  void endEditAtRest();
  /// The gallery's answer: the picked file's path, or none.
  void onImagePicked(const std::optional<std::string>& path);
  /// The upload's answer: the picture's address once stored.
  void onAvatarUploaded(const std::string& url);
  /// Hides the current profile loader.
  void hideProfileLoader();
};

}  // namespace tivrel
