/*
 * Keeps the cells found on waking and addresses them by row and position. A reveal runs as a
 * routine that starts the turns, waits for the row to come to rest, reports it and may then hop. A
 * count of running reveals lets the board report itself as moving even while no cell is.
 */
#include "Scripts/Tries.h"

#include "Scripts/MotionSetting.h"
#include "platform/motion.h"

namespace tivrel {

namespace {
constexpr int kCellsPerRow = 5;
}  // namespace

void Tries::awake() {
  cells.clear();
  for (Cell* c : object().getComponentsInChildren<Cell>()) cells.emplace_back(c);
}

Cell* Tries::getCell(int row, int cell) const {
  // Cells are held by Ref and tested first, since one may be gone since the board woke.
  for (const Ref<Cell>& c : cells)
    if (c && c->row == row && c->cell == cell) return c.get();
  return nullptr;
}

void Tries::setCellValue(int row, int cell, const std::string& letter) {
  if (Cell* c = getCell(row, cell)) c->setValue(letter);
}

std::vector<Cell*> Tries::getAllCells() const { return object().getComponentsInChildren<Cell>(); }

void Tries::revealRow(int row, std::function<void(Cell&, int)> look, std::function<void()> turned,
                      bool hop) {
  if (motionSetting::reduced()) {
    for (int i = 0; i < kCellsPerRow; ++i)
      if (Cell* c = getCell(row, i)) c->flip(0, [c, &look, i] { look(*c, i); });
    if (turned) turned();
    return;
  }
  startRoutine(revealing(row, std::move(look), std::move(turned), hop));
}

Routine Tries::revealing(int row, std::function<void(Cell&, int)> look,
                         std::function<void()> turned, bool hop) {
  motion::Running counted;
  // Counts the reveal and, however it ends, gives the keys their colours. It owns `turned`:
  // a coroutine's parameters may be gone before its locals.
  struct Under {
    int& reveals;
    std::function<void()> turned;
    ~Under() {
      --reveals;
      if (turned) turned();
    }
  } under{++reveals_, std::move(turned)};
  for (int i = 0; i < kCellsPerRow; ++i) {
    // The cells start at 0, 0.25, 0.5, 0.75 and 1 s. The callback keeps its own copy of `look` and
    // a Ref, because it can run after the cell is gone.
    if (Cell* c = getCell(row, i))
      c->flip(i * kTurnGap, [cell = Ref<Cell>(c), look, i] {
        if (cell) look(*cell, i);
      });
  }
  co_await waitUntil([this, row] { return !rowMoving(row); });
  // Emptying `under.turned` before the call keeps the destructor from calling it a second time.
  if (auto done = std::exchange(under.turned, nullptr)) done();
  if (!hop) co_return;
  for (int i = 0; i < kCellsPerRow; ++i)
    if (Cell* c = getCell(row, i)) c->hop(i * kHopGap);
  co_await waitUntil([this, row] { return !rowMoving(row); });
}

void Tries::shakeRow(int row) {
  for (int i = 0; i < kCellsPerRow; ++i)
    if (Cell* c = getCell(row, i)) c->shake();
}

bool Tries::rowMoving(int row) const {
  for (int i = 0; i < kCellsPerRow; ++i)
    if (const Cell* c = getCell(row, i); c && c->moving()) return true;
  return false;
}

bool Tries::moving() const {
  // The count stays up through the hops as well, until the routine ends.
  if (reveals_ > 0) return true;
  for (const Ref<Cell>& c : cells)
    if (c && c->moving()) return true;
  return false;
}

void Tries::stopMotion() {
  // A reveal left running would find the row at rest and go on to its hops.
  stopAllRoutines();
  for (const Ref<Cell>& c : cells)
    if (c) c->stopMotion();
}

}  // namespace tivrel
