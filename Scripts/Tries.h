#pragma once
// The whole board: finds a cell by its row and position.
#include <string>
#include <vector>

#include "Scripts/Cell.h"
#include "platform/engine.h"

namespace tivrel {

class Tries : public Component {
 public:
  /// Every active cell in the board's subtree when it was created, in tree order.
  std::vector<Ref<Cell>> cells;

  /// Collects the cells.
  void awake() override;
  /// The first cell of `cells` at (row, cell), or null when none is.
  Cell* getCell(int row, int cell) const;
  /// Puts `letter` into the cell at (row, cell) when there is one.
  void setCellValue(int row, int cell, const std::string& letter);
  /// Every active cell now in the board's subtree, in tree order.
  std::vector<Cell*> getAllCells() const;
};

}  // namespace tivrel
