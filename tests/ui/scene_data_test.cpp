// UI components built from scene data: field names, enumerations by name and button bindings
// that reach a component command when the cell is clicked.
#include "platform/engine/component_registry.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui/layout.h"
#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

// A component with a command that buttons can bind to.
struct ClickCounter : Component {
  // Builds a small canvas from JSON text and checks it from loading to a click. The loader turns
  // type names into registered components, the engine takes over the finished roots, and a frame
  // lays them out and draws them. The test then compares properties, positions and a pixel with
  // the scene text. Finally a click on a cell has to travel through the button's binding to the
  // counter on the canvas.
  int clicks = 0;
  void describe(Describer& d) override {
    // The command holds a pointer to this component, so it may only run while the component
    // exists.
    d.command("count", [this] { ++clicks; });
  }
};

// The repeat makes Cell_0 to Cell_5, two rows of three. All six buttons are bound to the same
// command on the canvas.
constexpr const char* kScene = R"({
  "objects": [{
    "name": "Canvas", "rect": {"stretch": true},
    "components": [{"type": "Image", "color": "#FFFFFF"}, {"type": "ClickCounter"}],
    "children": [
      {"name": "Tries",
       "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                "sizeDelta": [600, 400], "anchoredPosition": [100, 100]},
       "components": [{"type": "GridLayout", "cellSize": [100, 100], "spacing": [10, 10],
                       "startCorner": "UpperRight", "columns": 3, "paddingTop": 5}],
       "children": [{"name": "Cell_${i}", "repeat": {"var": "i", "count": 6},
                     "components": [{"type": "Image", "color": "#30B800"},
                                    {"type": "Button",
                                     "onClick": [{"target": "Canvas", "command": "count"}]}]}]},
      {"name": "Title",
       "components": [{"type": "Label", "text": "אב", "direction": "RightToLeft",
                       "alignment": "MiddleRight", "fontSize": 40, "bold": true}]}
    ]
  }]
})";

using SceneDataTest = UiTest;

TEST_F(SceneDataTest, BuildsLaidOutControlsWhoseBindingsRunCommands) {
  // Registration comes before the build, because the loader looks components up by the type names
  // in the text.
  ui::registerComponents();
  registerComponent<ClickCounter>("ClickCounter");
  auto built = scene::buildFromText(*engine_, kScene, "Scenes/Test.json");
  ASSERT_TRUE(built.ok()) << built.error().message;
  // Ownership moves to the engine here; from now on the objects are reached by name.
  for (auto& root : *built.value()) engine_->attach(std::move(root));
  frame();

  Object* board = engine_->findByName("Tries");
  ASSERT_NE(board, nullptr);
  auto* grid = board->getComponent<GridLayout>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->startCorner(), ui::GridCorner::UpperRight);
  EXPECT_EQ(grid->columns(), 3);
  EXPECT_EQ(grid->padding().top, 5);
  const auto cell0 = worldBox(*engine_->findByName("Cell_0"));
  // Cell 0 is in the last of three columns because filling starts at the upper right: 100 + 2 *
  // 110 = 320. Its top is at 495, under the padding of 5.
  EXPECT_FLOAT_EQ(cell0[0], 100 + 2 * 110);
  EXPECT_FLOAT_EQ(cell0[1] + cell0[3], 100 + 400 - 5);
  EXPECT_EQ(screenPixel(int(cell0[0]) + 50, int(cell0[1]) + 50), (Rgb{0x30, 0xB8, 0x00}));

  const Label* title = engine_->findByName("Title")->getComponent<Label>();
  EXPECT_EQ(title->direction(), TextDirection::RightToLeft);
  EXPECT_EQ(title->alignment(), TextAlign::MiddleRight);
  EXPECT_TRUE(title->bold());

  // The click hits the middle of cell 0 at (370, 445), and the next frame handles it.
  display_->injectClick(cell0[0] + 50, cell0[1] + 50);
  frame();
  // Exactly one: the command ran once for the click, and none of the other five cells with the
  // same binding fired.
  EXPECT_EQ(engine_->findByName("Canvas")->getComponent<ClickCounter>()->clicks, 1);
}

}  // namespace
}  // namespace tivrel::test
