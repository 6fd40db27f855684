#pragma once
// A small game-scene stack for the board's sizing: a 1000-unit-high screen object carrying the
// adjuster, a background that stacks top buttons (100 high), the board and the keyboard (200
// high) with padding 20 / 30 and spacing 25, so that the board's free height is 500.
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/geometry.h"

namespace tivrel::testing {

/// The board's grid as the scene sets it.
struct BoardGrid {
  float width = 600;
  Vec2 spacing{10, 0};
  int padding = 0;  ///< on every side
  Vec2 cellSize{100, 100};
};

/// The free height the fixture's stack leaves for the board.
inline constexpr float kFreeBoardHeight = 500;
/// The board's height as the scene sets it, before the adjuster runs.
inline constexpr float kSceneBoardHeight = 300;

/// The fixture scene as JSON text. `grid` none: the board has no grid layout. `rows` none: the
/// adjuster keeps its default. Tags in `untagged` are left off their objects.
inline std::string boardScene(std::optional<BoardGrid> grid, std::optional<int> rows = std::nullopt,
                              const std::set<std::string>& untagged = {}) {
  using nlohmann::json;
  auto object = [&](const std::string& name, float width, float height) {
    json o = {{"name", name}, {"rect", {{"sizeDelta", {width, height}}}}};
    if (!untagged.count(name)) o["tag"] = name;
    return o;
  };
  json board = object("Tries", grid ? grid->width : 600, kSceneBoardHeight);
  board["components"] = json::array();
  if (grid) {
    board["components"].push_back({{"type", "GridLayout"},
                                   {"cellSize", {grid->cellSize.x, grid->cellSize.y}},
                                   {"spacing", {grid->spacing.x, grid->spacing.y}},
                                   {"paddingLeft", grid->padding},
                                   {"paddingRight", grid->padding},
                                   {"paddingTop", grid->padding},
                                   {"paddingBottom", grid->padding},
                                   {"columns", 5}});
    board["children"] = {{{"repeat", {{"var", "cell"}, {"count", 30}}}, {"name", "Cell_$cell"}}};
  }
  json background = object("Background", 0, 0);
  background["rect"] = {{"stretch", true}};
  background["components"] = {{{"type", "VerticalLayout"},
                               {"paddingTop", 20},
                               {"paddingBottom", 30},
                               {"spacing", 25},
                               {"forceExpandWidth", false},
                               {"forceExpandHeight", false}}};
  background["children"] = {object("TopButtons", 900, 100), board, object("Keyboard", 900, 200)};
  json adjuster = {{"type", "LayoutAdjuster"}};
  if (rows) adjuster["rows"] = *rows;
  json screen = {{"name", "Screen"},
                 {"rect", {{"sizeDelta", {1080, 1000}}}},
                 {"components", {adjuster}},
                 {"children", {background}}};
  return json{{"objects", {screen}}}.dump(2);
}

}  // namespace tivrel::testing
