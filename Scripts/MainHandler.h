#pragma once
// The main screen's controller, on the object named "MainHandler" of "MainScene": the button
// that starts or continues today's game, the countdown to the next midnight of the Israel clock
// (UTC+2, UTC+3 inside the summer window) once both of today's games are finished, the button
// that reopens a finished game, the user's picture and profile popup, and the information popup
// of the very first run.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/User.h"
#include "Scripts/UserPicture.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace tivrel {

class AppHandler;

/// A date and time of day on the Israel clock, with no zone attached.
using IsraelTime = std::chrono::local_time<std::chrono::milliseconds>;

class MainHandler : public Component {
 public:
  /// The scene's light and dark roots.
  Ref<Object> Light, Dark;
  /// The countdown panels.
  Ref<Object> lightTimerView, darkTimerView;
  /// The buttons that reopen a finished game.
  Ref<Object> lightPreviousGameButton, darkPreviousGameButton;
  /// The information popups.
  Ref<Object> lightInfoPopup, darkInfoPopup;
  /// The screen's profile button in its default look, and the container showing the picture.
  Ref<Object> lightProfileButton, lightProfileImageContainer, darkProfileButton,
      darkProfileImageContainer;
  /// The same pair inside the profile popup.
  Ref<Object> popupLightProfileButton, popupLightProfileImageContainer, popupDarkProfileButton,
      popupDarkProfileImageContainer;
  /// The countdown's digit boxes, tens of hours first; each holds a text label.
  std::vector<Ref<Object>> lightDigitContainers, darkDigitContainers;
  /// The new-or-continue button, found by the name "NewGameButton" when the screen starts.
  Ref<Object> NewGameButton;
  /// The application shell.
  Ref<AppHandler> appHandler;
  /// The digit boxes in use: bound to one theme's list at the first countdown tick.
  std::vector<Ref<Object>> digitContainers;
  /// 0 nothing pending, 1 a game is in progress, 2 both games finished (countdown showing).
  std::int32_t buttonStatus = 0;
  /// The signed-in user, the shell's own record.
  std::shared_ptr<User> user;

  /// The Israel clock now.
  static IsraelTime GetIsraelTime();
  /// The Israel clock at the UTC time `now`.
  static IsraelTime GetIsraelTime(UtcTime now);
  /// The four digits "HHMM" of the time left until the next midnight after `israelNow`, the
  /// minute in progress counted as a whole minute.
  static std::string countdownText(IsraelTime israelNow);

  /// Finds the shell.
  void awake() override;
  /// The start sequence: first-run popup or banner, music, theme, the user, the picture, the
  /// countdown view, the button's look, the profile popup and the force-update check.
  void start() override;
  /// Follows the shell's games: a new day brings the new-game button back; otherwise the
  /// countdown advances while the new-game button is hidden.
  void update() override;

  /// Shows the information popup of the current theme.
  void showInfoPopup();
  /// Hides the information popup of the current theme, then shows the banner.
  void hideInfoPopup();
  /// Puts the user's picture on the screen's profile button.
  void OnImageLoaded(const UserPicture& sprite);
  /// Fills the profile popup: the picture (when there is one), the username and the statistics
  /// card, with the bar of today's latest finished game marked when it was won.
  void HandleProfilePopup(const std::optional<UserPicture>& image);
  /// Gives `NewGameButton` the new-game or the continue sprite of the current theme.
  void HandleNewOrContinueButton();

  /// Shares a picture of the profile card (the object tagged "profileContainer") with the
  /// profile text; its "shareButton" is left out of the picture and shown again afterwards.
  void shareProfile();
  /// A routine that captures `obj` into the screenshot file at the end of the frame and then
  /// calls `callback` with the file's path.
  Routine TakeSnapShotAndSave(Object* obj, std::function<void(const std::string&)> callback);
  /// Hands the picture and the text to the share library; a failure is thrown to the caller.
  void ShareImage(const std::string& imagePath, const std::string& shareText);

  /// Scene fields: the objects above.
  void describe(Describer& d) override;

 private:
  friend struct MainHandlerTestAccess;

  /// 00:00 of the first day of the summer window of `year`.
  static std::chrono::local_days GetDstStart(int year);
  /// 00:00 of the first day after the summer window of `year`.
  static std::chrono::local_days GetDstEnd(int year);

  /// Writes the countdown digits.
  void updateTimer();
  /// Shows or hides the countdown, the previous-game button and the new-game button from the
  /// state of today's games.
  void HandleTimerView();

  /// True in dark mode.
  bool dark() const;
  /// Shows the banner advertisement through the shell's advertising wrapper.
  void showBanner();
};

}  // namespace tivrel
