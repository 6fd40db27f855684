// Scene data: theme copies from one description, repeats, field values, references,
// button bindings, and files refused whole with a message naming file, object and field.
#include "tests/engine/engine_fixture.h"

namespace tivrel::test {
namespace {

// Writes scenes as JSON text, loads them and inspects the resulting tree. Swatch holds one field
// of each supported kind, and its describe method ties the JSON keys and command names to its
// members; SceneTest registers the type first, since a scene naming an unknown type is refused.
// Most tests then follow one path: writeScene, loadSceneNow, and a look at the objects or at the
// error. A refused load must leave the previous scene standing.
enum class Align { Left, Center, Right };

struct Swatch : Component {
  std::string text;
  int count = 0;
  float size = 0;
  bool flag = false;
  Color color;
  Vec2 offset;
  std::vector<std::string> words;
  Align align = Align::Left;
  Ref<Object> target;
  Ref<Recorder> peer;
  std::vector<CommandBinding> onClick;
  std::vector<Object*> opened;
  int pressed = 0;
  // The names given here are the keys a scene file may use for this type. A key that is not
  // declared, such as "colour", makes the whole load fail.
  void describe(Describer& d) override {
    d.field("text", text);
    d.field("count", count);
    d.field("size", size);
    d.field("flag", flag);
    d.field("color", color);
    d.field("offset", offset);
    d.field("words", words);
    // The names follow the order of the enumerators, so the third, "Right", meets Align::Right.
    // Keep both lists in step.
    d.field("align", align, {"Left", "Center", "Right"});
    d.field("target", target);
    d.field("peer", peer);
    d.field("onClick", onClick);
    d.command("press", [this] { ++pressed; });
    // A binding gives its argument as an object name, and the command receives the object found
    // under it.
    d.command("open", [this](Object* o) { opened.push_back(o); });
  }
};

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    // The constructor runs for every test, but a static local is initialized once, so the type is
    // registered a single time per process.
    static bool registered = [] {
      registerComponent<Swatch>("Swatch");
      return true;
    }();
    (void)registered;
  }
};

// The themed entry is built once per theme, with "$bg" taken from that theme and "${theme}"
// standing for its name. Repeat variables count from 0, and the inner repeat can use the outer
// one's variable: Row_0 and Row_1 each get cells 0 to 2.
const char* kThemedScene = R"({
  "themes": {"Light": {"bg": "#FFFFFF"}, "Dark": {"bg": "#121213"}},
  "objects": [
    {"name": "Shell", "tag": "AppHandler", "components": [{"type": "Recorder"}]},
    {"themed": true, "rect": {"stretch": true}, "children": [
      {"name": "Board", "children": [
        {"name": "Row_${r}", "repeat": {"var": "r", "count": 2}, "children": [
          {"name": "Cell_${r}_${c}", "repeat": {"var": "c", "count": 3},
           "components": [{"type": "Swatch", "color": "$bg", "text": "${theme}:${r}${c}",
                           "count": "${c}", "target": "Board", "peer": "Shell"}]}]}]},
      {"name": "Popup", "active": false}
    ]}]})";

TEST_F(SceneTest, OneDescriptionBuildsBothThemeCopiesWithRepeats) {
  writeScene("Game", kThemedScene);
  ASSERT_TRUE(engine.loadSceneNow("Game")) << engine.lastSceneError();
  // Shell is not themed and exists once; the two theme copies follow it as roots 1 and 2.
  ASSERT_EQ(engine.rootCount(), 3u);
  struct Case {
    size_t root;
    const char* name;
    Color color;
  };
  for (const Case& c : {Case{1, "Light", {1, 1, 1, 1}},
                        Case{2, "Dark", {0x12 / 255.f, 0x12 / 255.f, 0x13 / 255.f, 1}}}) {
    Object* theme = engine.root(c.root);
    EXPECT_EQ(theme->name(), c.name);
    Object* board = theme->child(0);
    ASSERT_EQ(board->childCount(), 2u);
    // Second row and third cell, so r is 1 and c is 2. That gives the path ending in
    // Row_1/Cell_1_2 and the text "Light:12" or "Dark:12".
    Object* cell = board->child(1)->child(2);
    EXPECT_EQ(cell->path(), std::string(c.name) + "/Board/Row_1/Cell_1_2");
    auto* s = cell->getComponent<Swatch>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->color, c.color);
    EXPECT_EQ(s->text, std::string(c.name) + ":12");
    // The scene holds the string "${c}", which after substitution must still fill an integer
    // field.
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->target.get(), board) << "resolved within the same theme copy first";
    // Shell lies outside both copies, so both refer to the same one. The scene names only the
    // object; the field's type selects the Recorder on it.
    EXPECT_EQ(s->peer.get(), engine.root(0)->getComponent<Recorder>());
  }
}

TEST_F(SceneTest, FieldValuesOfEveryKind) {
  writeScene("Fields", R"({"objects": [{"name": "O", "components": [{"type": "Swatch",
    "text": "שלום", "count": 4, "size": 2.5, "flag": true, "color": "#FF000080",
    "offset": [3, -4], "words": ["a", "b"], "align": "Right", "enabled": false}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Fields")) << engine.lastSceneError();
  auto* s = engine.findByName("O")->getComponent<Swatch>();
  EXPECT_EQ(s->text, "שלום");
  EXPECT_EQ(s->count, 4);
  EXPECT_FLOAT_EQ(s->size, 2.5f);
  EXPECT_TRUE(s->flag);
  // The optional last pair of digits is alpha: 0x80 is 128, or about 0.5 once divided by 255.
  EXPECT_EQ(s->color, (Color{1, 0, 0, 128 / 255.f}));
  EXPECT_EQ(s->offset, (Vec2{3, -4}));
  EXPECT_EQ(s->words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s->align, Align::Right);
  // The type does not describe "enabled" itself; the key is accepted for the component as such.
  EXPECT_FALSE(s->enabled());
}

TEST_F(SceneTest, BindingsCallCommandsOnTheTargetFoundAtClickTime) {
  writeScene("Buttons", R"({"objects": [
    {"name": "Button", "components": [{"type": "Swatch", "onClick": [
      {"target": "Router", "command": "press"},
      {"target": "Router", "component": "Swatch", "command": "open", "argument": "Popup"}]}]},
    {"name": "Popup", "active": false}]})");
  // The load succeeds although no Router exists yet. A binding keeps names to look up later,
  // unlike a reference field, where an unknown name refuses the file.
  ASSERT_TRUE(engine.loadSceneNow("Buttons")) << engine.lastSceneError();
  auto bindings = engine.findByName("Button")->getComponent<Swatch>()->onClick;
  ASSERT_EQ(bindings.size(), 2u);
  {
    // The inner scope ends this capture before the next one begins, so each counts only the lines
    // of its own failure.
    ErrorCapture capture;
    EXPECT_FALSE(engine.invokeCommand(bindings[0]));
    EXPECT_EQ(capture.lines.size(), 1u);
  }
  auto* router = engine.createObject("Router")->addComponent<Swatch>();  // arrives later
  EXPECT_TRUE(engine.invokeCommand(bindings[0]));
  // Popup is inactive and is still found as the argument, although findByName would pass over it.
  EXPECT_TRUE(engine.invokeCommand(bindings[1]));
  EXPECT_EQ(router->pressed, 1);
  ASSERT_EQ(router->opened.size(), 1u);
  EXPECT_EQ(router->opened[0]->name(), "Popup");
  ErrorCapture capture;
  // Here the target exists but declares no such command, which also returns false and logs one
  // line.
  EXPECT_FALSE(engine.invokeCommand({"Router", "", "missing", ""}));
  EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(SceneTest, AFileWithAnErrorIsRefusedWholeWithItsLocation) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The messages are compared in full, so their wording is part of what is tested. The object is
  // given by its path, including the theme copy: in the first case only Light has the malformed
  // three-digit colour, so the path begins with Light.
  const Case cases[] = {
      {R"({"themes": {"Light": {"c": "#FFF"}, "Dark": {"c": "#000000"}}, "objects": [
         {"themed": true, "children": [{"name": "Board", "children": [
           {"name": "Cell_0_0", "components": [{"type": "Swatch", "color": "$c"}]}]}]}]})",
       R"(Scenes/Bad.json: object "Light/Board/Cell_0_0": field "color": expected "#RRGGBB" or "#RRGGBBAA")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       R"(Scenes/Bad.json: object "A": unknown component type "Nope")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Swatch", "colour": "#FFFFFF"}]}]})",
       R"(Scenes/Bad.json: object "A": field "colour": unknown field of "Swatch")"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
         {"type": "Swatch", "count": 1.5}]}]}]})",
       R"(Scenes/Bad.json: object "A/B": field "count": expected an integer)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Swatch", "target": "Nobody"}]}]})",
       R"(Scenes/Bad.json: object "A": field "target": no object named "Nobody")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Swatch", "text": "$missing"}]}]})",
       R"(Scenes/Bad.json: object "A": field "text": unknown variable "missing")"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Swatch", "align": "Up"}]}]})",
       R"(Scenes/Bad.json: object "A": field "align": expected one of "Left", "Center", "Right")"},
      {R"({"objects": [{"name": "A", "size": 3}]})",
       R"(Scenes/Bad.json: object "A": unknown key "size")"},
  };
  // Gives every refused load something to lose. After each one the scene name and the single root
  // must be unchanged, which rules out a partly built tree.
  writeScene("Good", R"({"objects": [{"name": "Old"}]})");
  ASSERT_TRUE(engine.loadSceneNow("Good"));
  for (const Case& c : cases) {
    writeScene("Bad", c.json);
    ErrorCapture capture;
    EXPECT_FALSE(engine.loadSceneNow("Bad"));
    EXPECT_EQ(engine.lastSceneError(), c.message);
    // The failure is logged exactly once, with the same text that lastSceneError returns.
    EXPECT_EQ(capture.lines, (std::vector<std::string>{c.message}));
    EXPECT_EQ(engine.sceneName(), "Good");
    ASSERT_EQ(engine.rootCount(), 1u);
    EXPECT_EQ(engine.root(0)->name(), "Old");
  }
}

}  // namespace
}  // namespace tivrel::test
