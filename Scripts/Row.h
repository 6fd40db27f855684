#pragma once
// One row of the board: its five cells, named in the scene.
#include <vector>

#include "Scripts/Cell.h"
#include "platform/engine.h"

namespace tivrel {

class Row : public Component {
 public:
  /// The row's number, 0 to 5; set in the scene.
  int index = 0;
  /// The row's cells in position order; set in the scene.
  std::vector<Ref<Cell>> cells;

  /// The cell at position `cell` of `cells`, or null when there is none.
  Cell* getCell(int cell) const;
  /// `cells`.
  const std::vector<Ref<Cell>>& getAllCells() const { return cells; }
  /// Scene fields "index" and "cells".
  void describe(Describer& d) override;
};

}  // namespace tivrel
