/*
 * Turns a user's counters into a consistent set of numbers and shows them as tiles, bars and a
 * countdown. The objects are created once, by whichever of awake and show comes first, and are
 * afterwards found again by name, so the names used while building and while showing must match. A
 * user's data passes through Numbers::of, which repairs and bounds it, then through show, which
 * writes the labels and sizes the bars. The countdown is refreshed separately, on each update.
 */
#include "Scripts/StatsCard.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Scripts/Functions.h"
#include "Scripts/MainHandler.h"
#include "Scripts/StatusColors.h"
#include "Scripts/User.h"
#include "platform/ui.h"

namespace tivrel {
namespace {

constexpr std::string_view kOwner = "StatsCard";

// The card's rows from its top, in layout units.
constexpr float kTitleTop = 0, kTitleHeight = 64;
constexpr float kTilesTop = 80, kTilesHeight = 184, kTileGap = 16;
constexpr float kBarsTitleTop = 288, kBarsTitleHeight = 56;
// Bars are 52 tall and start 60 apart, which leaves 8 units between neighbours.
constexpr float kBarsTop = 360, kBarHeight = 52, kBarStep = 60;
constexpr float kRowLabelWidth = 72, kRowLabelGap = 16;
// The shortest bar still holds its count.
constexpr float kShortestBar = 72;
constexpr float kWithoutRowTop = 844, kWithoutRowHeight = 44;
constexpr float kNextWordTop = 896, kNextWordHeight = 44;
// The last row ends 940 + 60 = 1000 units below the card's top, so the card needs that much
// height.
constexpr float kNextWordTimeTop = 940, kNextWordTimeHeight = 60;

// Count labels on the in-place colour are dark, as the board's letters are.

struct Tile {
  // Also names the tile's objects: the value label carries it as it stands, the box and the
  // caption add "Tile" and "Caption". The show method looks the value labels up by these same
  // names.
  const char* valueName;
  const char* caption;
};
// Right to left.
constexpr std::array<Tile, 5> kTiles = {{{"PlayedCount", "משחקים"},
                                         {"WinsCount", "ניצחונות"},
                                         {"WinPercent", "אחוז ניצחונות"},
                                         {"ComboCount", "רצף נוכחי"},
                                         {"BestComboCount", "שיא רצף"}}};

// Rows count from 0, so the first bar is "WinRow_0" although its label reads 1. The plain name
// belongs to the bar itself; its label, track and count add a suffix.
std::string rowName(std::size_t row) { return "WinRow_" + std::to_string(row); }

// Puts `object` across the horizontal anchors [left, right] of its parent, `top` units below
// the parent's top and `height` tall, inset by `leftInset` and `rightInset` (negative: out).
void place(Object* object, float left, float right, float top, float height, float leftInset = 0,
           float rightInset = 0) {
  // With a centred pivot, the insets become a width change and a sideways shift. Insets of 0 and
  // 88 make the object 88 narrower and move its centre 44 left, so only its right edge moves.
  Rect& rect = object->rect();
  rect.setAnchorMin({left, 1});
  rect.setAnchorMax({right, 1});
  rect.setPivot({0.5f, 1});
  rect.setSizeDelta({-(leftInset + rightInset), height});
  rect.setAnchoredPosition({(leftInset - rightInset) / 2, -top});
}

struct TextLook {
  float size;
  bool bold;
  Color color;
  TextAlign align = TextAlign::MiddleCenter;
  bool rightToLeft = false;
};

// A label on a new object `name` under `parent`, covering it until placed.
Object* addLabel(Object* parent, std::string name, std::string text, const TextLook& look) {
  Object* holder = parent->engine().createObject(std::move(name), parent);
  Rect& rect = holder->rect();
  rect.setAnchorMin({0, 0});
  rect.setAnchorMax({1, 1});
  rect.setSizeDelta({0, 0});
  Label* label = holder->addComponent<Label>();
  label->setText(std::move(text));
  label->setFontSize(look.size);
  label->setBold(look.bold);
  label->setColor(look.color);
  label->setAlignment(look.align);
  // Numbers inside the right-to-left text keep their left-to-right digit order.
  if (look.rightToLeft) {
    label->setDirection(TextDirection::RightToLeft);
    label->setDigitsLeftToRight(true);
    label->setWrap(true);
  }
  return holder;
}

// Without a fill the box gets no image and only serves as a frame for its children, as the bar
// tracks do.
Object* addBox(Object* parent, std::string name, const Color* fill) {
  Object* box = parent->engine().createObject(std::move(name), parent);
  if (fill) {
    Image* image = box->addComponent<Image>();
    image->setColor(*fill);
    image->setRaycastTarget(false);
  }
  return box;
}

// A label that cannot be found is logged and skipped, so the rest of the card is still filled in.
void setText(Object* card, std::string_view name, const std::string& text) {
  Object* holder = Functions::FindChildByName(card, name);
  if (Label* label = holder ? holder->getComponentInChildren<Label>(true) : nullptr)
    label->setText(text);
  else
    Functions::LogMissing(kOwner, std::string(name));
}

}  // namespace

StatsCard::Numbers StatsCard::Numbers::of(const User& user,
                                          std::optional<std::size_t> highlighted) {
  // The record is fitted to the counters on a copy, which leaves the user's own record as it was.
  PlayRecord record = user.record;
  record.fitTo(user.winCount, user.comboCount);
  Numbers numbers;
  numbers.wins = std::max(user.winCount, 0);
  // Games played can never be fewer than wins, which keeps the percentage at 100 or below.
  numbers.played = std::max(record.playedCount, numbers.wins);
  // Adding half the divisor first rounds to nearest: 2 wins of 3 give (200 + 1) / 3 = 67, and 1 of
  // 8 gives (100 + 4) / 8 = 13. The product is taken in 64 bits because wins * 100 could overflow
  // 32.
  numbers.winPercent =
      numbers.played == 0
          ? 0
          : static_cast<std::int32_t>((std::int64_t{numbers.wins} * 100 + numbers.played / 2) /
                                      numbers.played);
  numbers.combo = std::max(user.comboCount, 0);
  numbers.bestCombo = record.bestComboCount;
  numbers.winsByRow = record.winsByRow;
  numbers.winsWithoutRow = record.winsWithoutRow(numbers.wins);
  // A row outside the bars is dropped, which leaves no bar marked.
  if (highlighted && *highlighted < PlayRecord::kWinRows) numbers.highlighted = highlighted;
  return numbers;
}

void StatsCard::awake() {
  if (object().childCount() == 0) build();
}

void StatsCard::build() {
  Object* card = &object();
  // Titles, tiles and captions take their colours only here. Changing the colour fields later
  // affects just the bars and their counts, which show colours again.
  const TextLook heading{48, true, textColor, TextAlign::MiddleCenter, true};
  place(addLabel(card, "StatsTitle", "סטטיסטיקה", heading), 0, 1, kTitleTop, kTitleHeight);

  for (std::size_t i = 0; i < kTiles.size(); ++i) {
    // Tiles fill fifths of the width from the right: the first spans 0.8 to 1, the last 0 to 0.2.
    const float right = 1 - static_cast<float>(i) / kTiles.size();
    const float left = right - 1.0f / kTiles.size();
    Object* tile = addBox(card, std::string(kTiles[i].valueName) + "Tile", &panelColor);
    // Half the gap on each side gives 16 units between tiles and 8 at the card's edges.
    place(tile, left, right, kTilesTop, kTilesHeight, kTileGap / 2, kTileGap / 2);
    place(addLabel(tile, kTiles[i].valueName, "0", {52, true, textColor}), 0, 1, 12, 88);
    place(addLabel(tile, std::string(kTiles[i].valueName) + "Caption", kTiles[i].caption,
                   {28, false, mutedColor, TextAlign::MiddleCenter, true}),
          0, 1, 100, 76, 8, 8);
  }

  place(addLabel(card, "WinRowsTitle", "התפלגות ניחושים",
                 {40, true, textColor, TextAlign::MiddleCenter, true}),
        0, 1, kBarsTitleTop, kBarsTitleHeight);
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row) {
    // Row 7 starts at 360 + 60 * 7 = 780 and ends at 832, just above the line for wins without a
    // row.
    const float top = kBarsTop + kBarStep * static_cast<float>(row);
    Object* label = addLabel(card, rowName(row) + "Label", kRowLabels[row],
                             {32, true, textColor, TextAlign::MiddleRight});
    // Both anchors lie on the right edge, so the negative left inset alone gives the label its
    // width of 72.
    place(label, 1, 1, top, kBarHeight, -kRowLabelWidth, 0);
    Object* track = addBox(card, rowName(row) + "Track", nullptr);
    place(track, 0, 1, top, kBarHeight, 0, kRowLabelWidth + kRowLabelGap);
    // The bar is a child of the track so that its anchors are shares of the track's width. It is
    // not placed here; the closing call to show does that.
    Object* bar = addBox(track, rowName(row), &barColor);
    // The count stretches with its bar and is aligned left, so it stays 16 units inside the end
    // that moves as the bar grows.
    place(addLabel(bar, rowName(row) + "Count", "0", {30, true, textColor, TextAlign::MiddleLeft}),
          0, 1, 0, kBarHeight, 16, 16);
  }
  place(
      addLabel(card, "WinsWithoutRow", "", {28, false, mutedColor, TextAlign::MiddleCenter, true}),
      0, 1, kWithoutRowTop, kWithoutRowHeight);
  place(addLabel(card, "NextWordTitle", "המילה הבאה בעוד",
                 {32, false, mutedColor, TextAlign::MiddleCenter, true}),
        0, 1, kNextWordTop, kNextWordHeight);
  place(addLabel(card, "NextWordTime", "", {52, true, textColor}), 0, 1, kNextWordTimeTop,
        kNextWordTimeHeight);
  // The card has children by now, so this call does not build again. It gives every bar its
  // shortest width and fills in the countdown.
  show(Numbers{});
}

// With no wins in any row the share is 0, which also avoids a division by zero; 3 wins against a
// longest bar of 4 give 0.75.
float StatsCard::barShare(std::int32_t wins, std::int32_t most) {
  return most <= 0 ? 0 : static_cast<float>(std::max(wins, 0)) / static_cast<float>(most);
}

Color StatsCard::barColour(bool highlighted) const {
  // The in-place result colour, in the player's palette, marks the current game's bar.
  return highlighted ? statusColor(LetterResult::InPlace) : barColor;
}

// Can be called repeatedly: texts, bar widths and bar colours are all set afresh from `numbers`,
// so nothing of an earlier call remains.
void StatsCard::show(const Numbers& numbers) {
  // A card in a popup that has not been shown yet has not woken up.
  if (object().childCount() == 0) build();
  Object* card = &object();
  setText(card, "PlayedCount", std::to_string(numbers.played));
  setText(card, "WinsCount", std::to_string(numbers.wins));
  setText(card, "WinPercent", std::to_string(numbers.winPercent) + "%");
  setText(card, "ComboCount", std::to_string(numbers.combo));
  setText(card, "BestComboCount", std::to_string(numbers.bestCombo));
  // Bars are scaled to the fullest row, not to the total of wins, so that row fills its track.
  const std::int32_t most = *std::max_element(numbers.winsByRow.begin(), numbers.winsByRow.end());
  for (std::size_t row = 0; row < PlayRecord::kWinRows; ++row) {
    Object* bar = Functions::FindChildByName(card, rowName(row));
    if (!bar) {
      Functions::LogMissing(kOwner, rowName(row));
      continue;
    }
    // An empty optional equals no row, so without a won current game every bar stays plain.
    const bool highlighted = numbers.highlighted == row;
    const float share = barShare(numbers.winsByRow[row], most);
    // The width is share * track + 72 * (1 - share), with the right edge fixed. On a track of 600,
    // a share of 0 gives 72, 0.5 gives 300 + 36 = 336, and 1 gives the full 600.
    place(bar, 1 - share, 1, 0, kBarHeight, -kShortestBar * (1 - share), 0);
    if (Image* image = bar->getComponent<Image>()) image->setColor(barColour(highlighted));
    if (Label* count = bar->getComponentInChildren<Label>(true)) {
      count->setText(std::to_string(numbers.winsByRow[row]));
      // The plain colour is set as well as the marked one, so a count marked by an earlier call
      // turns back.
      count->setColor(highlighted ? statusInk(LetterResult::InPlace) : textColor);
    }
  }
  // An empty text blanks the line when every win has a row, while the object keeps its place.
  setText(card, "WinsWithoutRow",
          numbers.winsWithoutRow > 0 ? "ועוד " + std::to_string(numbers.winsWithoutRow) +
                                           " ניצחונות מלפני שנספרו לפי ניסיון"
                                     : std::string());
  showCountdown();
}

void StatsCard::show(const User& user, const GameState* currentGame) {
  show(Numbers::of(user, currentGame ? PlayRecord::winRow(*currentGame) : std::nullopt));
}

void StatsCard::showCountdown() {
  // Takes the first four characters as hours and minutes: a text starting 0745 is shown as 07:45.
  // It must have at least two characters, because substr throws when its start lies past the end.
  const std::string digits = MainHandler::countdownText(MainHandler::GetIsraelTime());
  setText(&object(), "NextWordTime", digits.substr(0, 2) + ":" + digits.substr(2, 2));
}

void StatsCard::update() {
  showCountdown();
  // The countdown shows hours and minutes: nothing on the card changes before the next minute.
  engine().wakeWithin(Functions::SecondsUntilNextMinute(utcNow()));
}

void StatsCard::describe(Describer& d) {
  d.field("textColor", textColor);
  d.field("mutedColor", mutedColor);
  d.field("panelColor", panelColor);
  d.field("barColor", barColor);
}

}  // namespace tivrel
