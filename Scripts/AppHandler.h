#pragma once
// The application shell: one component on the object named and tagged "AppHandler" that
// survives scene loads. This part holds the theme choice (which of each screen's "Light" and
// "Dark" roots is shown) and the safe-area padding of the current scene's content column.
#include <memory>

#include "Scripts/User.h"
#include "platform/engine.h"

namespace tivrel {

/// The stored colour theme.
enum class Theme { LIGHT = 0, DARK = 1 };

class AppHandler : public Component {
 public:
  /// Root of the light-theme layout of the current scene.
  Ref<Object> Light;
  /// Root of the dark-theme layout of the current scene.
  Ref<Object> Dark;
  /// True once the safe area of the current scene has been applied; false after a failure.
  bool safeAreaFixed = false;
  /// The signed-in user, shared with the backend; null while nobody is signed in.
  std::shared_ptr<User> user;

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

  /// Scene fields "Light" and "Dark".
  void describe(Describer& d) override;

 private:
  friend struct AppHandlerTestAccess;

  /// In dark mode switches the shell's own roots to dark; in light mode leaves them alone.
  void HandleDarkMode();
  /// The current theme's root: the matching field, else the active object of that name.
  Object* currentThemeRoot() const;
};

}  // namespace tivrel
