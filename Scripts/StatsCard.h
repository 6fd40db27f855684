#pragma once
// The statistics card of the profile popup and of the end-of-game popups: games played, wins,
// win percentage, the current and the best combo, the wins by row as bars (the current game's
// bar in the in-place colour), and the time left until the next word. The card builds its own
// objects in its rectangle, right to left, in the colours the scene gives it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Scripts/PlayRecord.h"
#include "platform/engine.h"

namespace tivrel {

class User;

class StatsCard : public Component {
 public:
  /// What the card shows, worked out from the user's counters so that no two disagree.
  struct Numbers {
    std::int32_t played = 0;
    std::int32_t wins = 0;
    /// Wins out of games played, rounded to the nearest whole percent; 0 with no games.
    std::int32_t winPercent = 0;
    std::int32_t combo = 0;
    std::int32_t bestCombo = 0;
    std::array<std::int32_t, PlayRecord::kWinRows> winsByRow{};
    /// Wins counted before the rows were kept: shown as a line under the bars.
    std::int32_t winsWithoutRow = 0;
    /// The bar of the current game, when it was won.
    std::optional<std::size_t> highlighted;

    /// The numbers of `user`, with the bar `highlighted` marked.
    static Numbers of(const User& user, std::optional<std::size_t> highlighted);
  };

  /// The labels under the bars, right to left: the board's rows, then the two more tries.
  static constexpr std::array<const char*, PlayRecord::kWinRows> kRowLabels = {
      "1", "2", "3", "4", "5", "6", "+1", "+2"};

  /// Scene fields: the theme's text, muted text, panel (number tiles) and bar colours.
  Color textColor{0.102f, 0.102f, 0.106f, 1};
  Color mutedColor{0.431f, 0.431f, 0.451f, 1};
  Color panelColor{0.949f, 0.953f, 0.961f, 1};
  Color barColor{0.827f, 0.839f, 0.855f, 1};

  /// Builds the card's objects unless it has them (a copy keeps those it was copied with, and
  /// a card shown before it woke up built them then).
  void awake() override;
  /// Keeps the countdown current while the card is shown, asking for a frame when it next
  /// changes (at the next minute) and none between.
  void update() override;
  /// Shows `numbers`.
  void show(const Numbers& numbers);
  /// Shows the numbers of `user` with the bar of `currentGame` marked when it was won.
  void show(const User& user, const GameState* currentGame);

  /// The colour of a bar: the in-place result colour for the current game's, else barColor.
  Color barColour(bool highlighted) const;

  /// Scene fields.
  void describe(Describer& d) override;

 private:
  void build();
  void showCountdown();
  /// The share of the bar track a bar of `wins` takes when the longest has `most`.
  static float barShare(std::int32_t wins, std::int32_t most);
};

}  // namespace tivrel
