#pragma once
// A text that names the result colours (the rules in the information popups): with the
// colour-blind palette chosen it shows its other wording, which names that palette's colours.
// The object carries a label.
#include <string>

#include "platform/engine.h"

namespace tivrel {

class PaletteText : public Component {
 public:
  /// The label's text under the colour-blind palette; set in the scene.
  std::string colorBlindText;

  /// Puts the colour-blind wording on the label when that palette is chosen.
  void awake() override;
  /// Scene field "colorBlindText".
  void describe(Describer& d) override;
};

}  // namespace tivrel
