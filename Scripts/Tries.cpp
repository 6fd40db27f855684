#include "Scripts/Tries.h"

namespace tivrel {

void Tries::awake() {
  cells.clear();
  for (Cell* c : object().getComponentsInChildren<Cell>()) cells.emplace_back(c);
}

Cell* Tries::getCell(int row, int cell) const {
  for (const Ref<Cell>& c : cells)
    if (c && c->row == row && c->cell == cell) return c.get();
  return nullptr;
}

void Tries::setCellValue(int row, int cell, const std::string& letter) {
  if (Cell* c = getCell(row, cell)) c->setValue(letter);
}

std::vector<Cell*> Tries::getAllCells() const { return object().getComponentsInChildren<Cell>(); }

}  // namespace tivrel
