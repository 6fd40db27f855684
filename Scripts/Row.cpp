/*
 * Finds a cell by its position, with null for a negative or too large one, and ties the row's
 * fields to the scene.
 */
#include "Scripts/Row.h"

namespace tivrel {

Cell* Row::getCell(int cell) const {
  if (cell < 0 || static_cast<size_t>(cell) >= cells.size()) return nullptr;
  return cells[static_cast<size_t>(cell)].get();
}

void Row::describe(Describer& d) {
  d.field("index", index);
  d.field("cells", cells);
}

}  // namespace tivrel
