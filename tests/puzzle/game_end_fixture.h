#pragma once
// The game scene with its backend component in front of the real tivrel-server, so that a
// finished game's statistic lands in today's "statistics" document and can be read back.
#include <memory>
#include <string>
#include <vector>

#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {

class GameEndTest : public GameSceneTest {
 public:
  /// A game lost on its sixth regular row: six known words that are not today's, all
  /// evaluated, as the board stores them.
  static GameState lostOnTheSixthRow(const std::string& gameName);
  /// Six real words, none of them today's.
  static constexpr const char* kWrongWords[] = {"שולחן", "ספרים", "בננות",
                                                "אגמים", "אגדות", "אבטיח"};

 protected:
  void SetUp() override;

  /// A counter of today's statistics document ("solo.wins.regular"); 0 when absent.
  std::int64_t statistic(const std::string& path);
  /// The volumes at which an effect ("win", "lose") has been played since the last clear.
  static std::vector<float> played(const std::string& effect);
  /// Whether the scene's popup of this name (in the shown theme) is shown.
  bool popupShown(const std::string& name) const;
  /// The text of the shown label tagged "RevealedWord"; empty when none is shown.
  std::string revealedWord() const;
  /// Clicks the button of the first shown object of this name.
  void click(const std::string& name);
};

}  // namespace tivrel::testing
