/*
 * Picks the light or dark layout from a stored preference and starts the safe-area padding of the
 * chosen one. The preference is read again on each call, so a changed choice counts from the next
 * call without any cached state. Padding reports its outcome through `safeAreaFixed`, which the
 * tick checks to decide whether to try again.
 */
#include "Scripts/AppHandler.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "Scripts/AdsHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/SceneNames.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/ui.h"

namespace tivrel {
namespace {

void setActiveIfPresent(Object* object, bool on) {
  if (object) object->setActive(on);
}

}  // namespace

AppHandler::AppHandler() = default;

// Defined here, where `AdsHandler` is a complete type, because the `ads` unique pointer cannot
// delete a type that is only forward-declared.
AppHandler::~AppHandler() = default;

// Any other stored text, such as "light" or "Dark", counts as light mode.
bool AppHandler::isDarkModeEnabled() const { return preferences::getString("ColorMode") == "dark"; }

Theme AppHandler::getColorTheme() const { return isDarkModeEnabled() ? Theme::DARK : Theme::LIGHT; }

void AppHandler::changeToDarkMode(Object* light, Object* dark) {
  setActiveIfPresent(light, false);
  setActiveIfPresent(dark, true);
}

void AppHandler::changeToLightMode(Object* light, Object* dark) {
  setActiveIfPresent(light, true);
  setActiveIfPresent(dark, false);
}

void AppHandler::HandleDarkMode(Object* light, Object* dark) {
  if (isDarkModeEnabled())
    changeToDarkMode(light, dark);
  else
    changeToLightMode(light, dark);
}

void AppHandler::HandleDarkMode() {
  if (isDarkModeEnabled()) changeToDarkMode(Light.get(), Dark.get());
}

Object* AppHandler::currentThemeRoot() const {
  const bool dark = isDarkModeEnabled();
  // The field wins over the search by name, which serves only while the field is empty.
  if (Object* field = dark ? Dark.get() : Light.get()) return field;
  const std::string_view name = dark ? names::Dark : names::Light;
  Object* found = engine().findByName(name);
  if (!found) {
    // `HandleSafeArea` catches this and turns it into a logged failure, so a missing root does not
    // stop the tick.
    throw std::runtime_error("no active theme root named \"" + std::string(name) + "\"");
  }
  return found;
}

void AppHandler::HandleSafeArea() {
  try {
    Object* group = Functions::FindChildByName(currentThemeRoot(), names::ObjectGroup);
    if (group) {
      // A group with a vertical layout is padded through that layout, any other group through the
      // object itself.
      if (auto* layout = group->getComponent<VerticalLayout>())
        startRoutine(Functions::AdjustForSafeArea(layout, 0, false));
      else
        startRoutine(Functions::adjustObjectGroupSafeArea(group));
    }
    // Also set when the root has no group: there is nothing to pad, and the tick should not keep
    // searching. It marks the routine as started, not as finished.
    safeAreaFixed = true;
  } catch (const std::exception& e) {
    safeAreaFixed = false;
    log::error(std::string("Error handling safe area: ") + e.what());
  }
}

void AppHandler::describe(Describer& d) {
  d.field("Light", Light);
  d.field("Dark", Dark);
  d.field("lightAppleSignIn", lightAppleSignIn);
  d.field("darkAppleSignIn", darkAppleSignIn);
  d.field("lightGoogleSignIn", lightGoogleSignIn);
  d.field("darkGoogleSignIn", darkGoogleSignIn);
}

}  // namespace tivrel
