#pragma once
// Sizes the game board when the game scene starts: the board takes the height that the top
// buttons and the keyboard leave free in the screen's vertical stack, its square cells take the
// largest side that fits five across and six down, and the board then shrinks to its rows.
// The keyboard is spread over the screen's width first, so the board fits what it leaves.
#include "platform/engine.h"
#include "platform/ui.h"

namespace tivrel {

class LayoutAdjuster : public Component {
 public:
  /// The row of top buttons (tagged "TopButtons").
  Ref<Object> topButtons;
  /// The board (tagged "Tries"), whose grid layout places the cells.
  Ref<Object> tries;
  /// The keyboard (tagged "Keyboard").
  Ref<Object> keyboard;
  /// The vertical layout of the background (tagged "Background") that stacks the three.
  Ref<VerticalLayout> backgroundLayoutGroup;
  /// Cells across; set in the scene, not read.
  int columns = 5;
  /// Rows of cells; set in the scene, read when the board's height is set.
  int rows = 6;

  /// Finds the tagged objects under this object, pads the background below the safe area,
  /// gives the board the free height and sizes its cells at the end of the frame.
  void start() override;
  /// Scene fields "columns" and "rows".
  void describe(Describer& d) override;

 private:
  /// Spreads the keyboard over the background's width (before the board takes what is left).
  void AdjustKeyboard();
  /// Gives the board the height the rest of the stack leaves free.
  void AdjustLayoutSizes();
  /// Stepped routine: at the end of the frame sizes the cells, then the board's height.
  Routine DelayedAdjustCellSize();
  /// Sets the grid's square cell size from the board's width and height.
  void AdjustTriesCellSize();
  /// Sets the board's height to that of its rows of cells.
  void AdjustTriesHeight();
  /// The first active object under this one tagged `tag`; logs an error when there is none.
  Object* findTagged(std::string_view tag) const;
};

}  // namespace tivrel
