#pragma once
// The settings switch between the standard result colours and the colour-blind pair. It
// shows the stored choice when its scene starts and each click flips and stores it; every
// board, key, tile and picture drawn afterwards takes the new colours. The object carries an
// image (the switch) and a button.
#include <string>

#include "platform/engine.h"

namespace tivrel {

class PaletteSwitch : public Component {
 public:
  /// "Light" or "Dark": the theme whose switch sprites it shows; set in the scene.
  std::string theme = "Light";

  /// Shows the stored choice and wires the button.
  void start() override;
  /// Flips the palette, stores it and redraws the switch.
  void toggle();
  /// Scene field "theme".
  void describe(Describer& d) override;

 private:
  /// The switch sprite of the stored choice.
  void show();
};

}  // namespace tivrel
