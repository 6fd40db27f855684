// The settings screen's "reduce motion" switch.
#include "Scripts/Functions.h"
#include "Scripts/MotionSetting.h"
#include "Scripts/SettingsHandler.h"
#include "Scripts/SettingsHandlerShared.h"

namespace tivrel {

// The new value is stored before the redraw because showReduceMotionSwitches() reads the setting
// again instead of taking it as an argument. The click sounds only when the setting turns on.
void SettingsHandler::toggleReduceMotion() {
  const bool reduce = !motionSetting::reduced();
  if (reduce) Functions::playPop(engine(), 0.15f);
  motionSetting::setReduced(reduce);
  showReduceMotionSwitches();
}

// Unlike the music switch, both themes are drawn each time, so a theme change needs no redraw. A
// missing image is logged and the loop goes on to the other theme.
void SettingsHandler::showReduceMotionSwitches() {
  const bool on = motionSetting::reduced();
  const std::pair<const Ref<Object>*, const char*> switches[] = {{&lightMotionSwitch, "Light"},
                                                                 {&darkMotionSwitch, "Dark"}};
  for (const auto& [held, themeFolder] : switches) {
    Image* image = *held ? (*held)->getComponent<Image>() : nullptr;
    if (!image) {
      settings::missing(std::string("the reduce-motion switch of the ") + themeFolder + " theme");
      continue;
    }
    image->setSprite(std::string("Images/SettingsScene/") + themeFolder + "/switch" +
                     (on ? "On" : "Off"));
  }
}

}  // namespace tivrel
