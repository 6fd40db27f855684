#pragma once
// One row of the board: the cells in its subtree.
#include <vector>

#include "Scripts/Cell.h"
#include "platform/engine.h"

namespace tivrel {

class Row : public Component {
 public:
  /// The row's number, 0 to 5; set in the scene.
  int index = 0;
  /// Every active cell in the row's subtree, in tree order.
  std::vector<Ref<Cell>> cells;

  /// Collects the cells.
  void awake() override;
  /// The cell at position `cell` of `cells`, or null when there is none.
  Cell* getCell(int cell) const;
  /// `cells`.
  const std::vector<Ref<Cell>>& getAllCells() const { return cells; }
  /// Scene field "index".
  void describe(Describer& d) override;
};

}  // namespace tivrel
