#pragma once
// The "reduce motion" setting: the player's choice in the preferences, else the desktop's own.
namespace tivrel::motionSetting {

/// Preference key (integer): 1 leaves animations out, 0 plays them; absent, the desktop decides.
inline constexpr const char* kReduceMotionKey = "reduceMotion";

/// True when animations are left out: every change shows its end at once.
bool reduced();
/// Stores the player's choice.
void setReduced(bool reduced);

}  // namespace tivrel::motionSetting
