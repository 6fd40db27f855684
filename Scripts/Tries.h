#pragma once
// The whole board: finds a cell by its row and position, and moves its rows (a judged row
// turns over cell by cell, a refused one shakes).
#include <functional>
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

  /// Time between the turns of two neighbouring cells of a judged row.
  static constexpr double kTurnGap = 0.25;
  /// Time between the hops of two neighbouring cells of the winning row.
  static constexpr double kHopGap = 0.1;

  /// Turns the row's cells one after another from position 0 (where the row is read from),
  /// kTurnGap apart, each taking `look(cell, position)` at the middle of its turn; once the
  /// last has turned calls `turned`, then with `hop` the cells hop one after another. With
  /// motion reduced the looks and `turned` come at once and nothing hops. However the motion
  /// ends (the scene closes under it), every look is applied and `turned` is called.
  void revealRow(int row, std::function<void(Cell&, int position)> look,
                 std::function<void()> turned, bool hop);
  /// Shakes the row's cells.
  void shakeRow(int row);
  /// True while a row or a cell moves.
  bool moving() const;
  /// Ends every motion of the board at once, each showing its end.
  void stopMotion();

 private:
  Routine revealing(int row, std::function<void(Cell&, int)> look, std::function<void()> turned,
                    bool hop);
  /// True while a cell of the row moves.
  bool rowMoving(int row) const;

  /// Row reveals under way.
  int reveals_ = 0;
};

}  // namespace tivrel
