#pragma once
// The desktop's own wish for fewer animations, where it is written down for programs to read:
// GTK's "gtk-enable-animations" in the user's settings.ini (GTK 4, else GTK 3, under the XDG
// config home). Other desktops expose none that can be read without their libraries.
#include <optional>
#include <string>

namespace tivrel::desktop {

/// True when the user's GTK settings turn animations off.
bool prefersReducedMotion();

/// The "gtk-enable-animations" value of a settings.ini text: false when it turns animations
/// off, true when on, none when the text does not say.
std::optional<bool> gtkAnimationsEnabled(const std::string& settingsText);

}  // namespace tivrel::desktop
