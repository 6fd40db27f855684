/*
 * Asks whether the key exists before reading it, so a stored 0 keeps animations on even where the
 * desktop prefers less motion.
 */
#include "Scripts/MotionSetting.h"

#include "platform/motion.h"
#include "platform/preferences.h"

namespace tivrel::motionSetting {

bool reduced() {
  if (preferences::has(kReduceMotionKey)) return preferences::getInt(kReduceMotionKey) == 1;
  return motion::desktopPrefersReduced();
}

void setReduced(bool reduced) { preferences::setInt(kReduceMotionKey, reduced ? 1 : 0); }

}  // namespace tivrel::motionSetting
