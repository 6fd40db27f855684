// Commands that look at and act on the UI: click, type, key, text, active, color, sprite,
// rect, screenshot, tree.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/driver/driver_commands.h"
#include "platform/capture.h"
#include "platform/crypto.h"
#include "platform/engine/ui/controls.h"
#include "platform/engine/ui/screen.h"

namespace tivrel::driver {
namespace {

std::string noObject(const std::string& name) { return "no active object named \"" + name + "\""; }

// One line of text as it appears in an answer: quotes and line breaks escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The backslash is escaped too, so a reader can tell a real line break from a label that holds
    // a backslash followed by the letter n.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Walks from the hit object up through its parents, so a hit on something inside the button, such
// as its caption, counts as a hit on the button. With no hit at all the loop does not run and the
// answer is false.
bool covers(const Object* hit, const Object& target) {
  for (; hit; hit = hit->parent()) {
    if (hit == &target) return true;
  }
  return false;
}

// A pointer's click on the middle of the button's rectangle: it reaches the button only when
// nothing lies over it there.
Answer click(Game& game, const std::string& name) {
  // A button that can take input comes first: one of a popup that is closing cannot.
  Object* target = findActive(game.engine, name, [](const Object& o) {
    return o.getComponent<Button>() != nullptr && ui::groupsAllowInteraction(o);
  });
  // The second search drops the group condition, so a button whose group blocks input goes on to
  // the checks below and gets their answer instead of being reported as missing.
  if (!target)
    target = findActive(game.engine, name,
                        [](const Object& o) { return o.getComponent<Button>() != nullptr; });
  if (!target) return error("no active object named \"" + name + "\" with a button");
  if (!target->getComponent<Button>()->interactable()) {
    return error("the button \"" + name + "\" is not interactable");
  }
  // Corners 0 and 2 lie diagonally opposite each other, so their average is the centre of the
  // rectangle: corners at (100, 40) and (300, 80) give the point (200, 60).
  auto corners = target->rect().worldCorners();
  float x = (corners[0].x + corners[2].x) / 2, y = (corners[0].y + corners[2].y) / 2;
  Object* hit = ui::hitTest(game.engine, x, y);
  if (!covers(hit, *target)) {
    return error("\"" + name + "\" is covered by " +
                 (hit ? "\"" + hit->name() + "\"" : std::string("nothing that takes clicks")));
  }
  // The hit test above only asks what lies at the point; the click itself happens here, at the
  // same coordinates.
  if (!ui::clickAt(game.engine, x, y)) return error("the click on \"" + name + "\" did nothing");
  return ok();
}

// Picks the field that typing goes to: the focused one wins, otherwise the first one found going
// through the root objects in order. Null means no field was found, which type() accepts.
InputField* typingTarget(Engine& engine) {
  if (InputField* focused = InputField::focusedField()) return focused;
  for (size_t i = 0; i < engine.rootCount(); ++i) {
    if (auto* field = engine.root(i)->getComponentInChildren<InputField>()) return field;
  }
  return nullptr;
}

// Typing goes through the desktop's path for text input: one code point at a time. With no
// input field on screen the text reaches the key and text listeners (the physical keyboard).
Answer type(Game& game, const std::string& text) {
  InputField* field = typingTarget(game.engine);
  // Focus comes before the first character, since deliverText is given no field of its own. A
  // field that already has the focus is left as it is.
  if (field && !field->focused()) field->focus();
  for (const std::string& character : crypto::utf8Characters(text)) ui::deliverText(character);
  return ok();
}

Answer key(const std::string& name) {
  if (name == "Return")
    ui::deliverKey(input::Key::Return);
  else if (name == "BackSpace")
    ui::deliverKey(input::Key::Backspace);
  else if (name == "Escape")
    ui::deliverKey(input::Key::Escape);
  else
    return error("key expects Return, BackSpace or Escape");
  return ok();
}

// The label is searched for below the named object too, so naming a button is enough to read its
// caption.
Answer text(Game& game, const std::string& name) {
  Object* o = findActive(game.engine, name);
  if (!o) return error(noObject(name));
  auto* label = o->getComponentInChildren<Label>();
  if (!label) return error("\"" + name + "\" has no label");
  std::string oneLine;
  // An answer to this command is a single line, so a line break in the label goes out as the two
  // characters backslash and n. Unlike in quoted(), quotes and backslashes pass unchanged.
  for (char c : label->text()) oneLine += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line(oneLine);
}

// An object that cannot be found gives "false", not an error, so a script can use this command to
// check that something is gone. An empty name is refused.
Answer active(Game& game, const std::string& name) {
  if (name.empty()) return error("active expects an object name");
  return line(findActive(game.engine, name) ? "true" : "false");
}

// Shared by color and sprite. A null result comes with the reason in `why`, ready to be sent as
// the error; when an image is found, `why` is left untouched.
Image* imageOf(Game& game, const std::string& name, std::string& why) {
  Object* o = findActive(game.engine, name);
  if (!o) {
    why = noObject(name);
    return nullptr;
  }
  auto* image = o->getComponent<Image>();
  if (!image) why = "\"" + name + "\" has no image";
  return image;
}

std::string hexColor(Color c) {
  auto byte = [](float v) {
    // Clamping comes first, so that a channel outside 0 to 1 still fits two hex digits. For
    // example 0.5 gives 127.5, which rounds to 128 and prints as 80, while 1.7 prints as FF.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  // Exactly the room needed: the # sign, eight hex digits and the terminating zero.
  char out[10];
  std::snprintf(out, sizeof out, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return out;
}

Answer color(Game& game, const std::string& name) {
  std::string why;
  Image* image = imageOf(game, name, why);
  return image ? line(hexColor(image->color())) : error(why);
}

Answer sprite(Game& game, const std::string& name) {
  std::string why;
  Image* image = imageOf(game, name, why);
  if (!image) return error(why);
  // An image without a sprite answers "none", so the answer line is not left empty.
  return line(image->sprite().empty() ? "none" : image->sprite());
}

// Where the object lies on the screen: pixels from the screen's top-left, as a pointer or a
// screenshot sees them.
Answer rect(Game& game, const std::string& name) {
  Object* o = findActive(game.engine, name);
  if (!o) return error(noObject(name));
  const auto corners = o->rect().worldCorners();
  const auto pixel = [](float v) { return std::to_string(std::lround(v)); };
  // The answer is left, top, width and height. World y grows upwards, so the top edge is measured
  // down from the screen's height: on a screen 1000 high, corners with y from 100 to 300 give top
  // 700 and height 200. The size is rounded from the unrounded difference, so left plus width can
  // differ by a pixel from the rounded right edge.
  return line(pixel(corners[0].x) + " " + pixel(screen::height() - corners[2].y) + " " +
              pixel(corners[2].x - corners[0].x) + " " + pixel(corners[2].y - corners[0].y));
}

Answer screenshot(Game& game, const std::string& file) {
  if (file.empty()) return error("screenshot expects a file name");
  auto frame = capture::screen();
  if (!frame) {
    // With no frame to capture yet, one engine step is run to draw it, and invalidating first
    // marks the display as needing that drawing. This is done only when the first capture fails,
    // because a step also runs the game on.
    game.display.invalidate();
    game.engine.step();
    frame = capture::screen();
  }
  if (!frame) return error("no frame has been drawn");
  if (const Result<void> written = capture::writePng(*frame, file); !written) {
    return error("cannot write " + file + ": " + written.error().message);
  }
  return ok();
}

// Adds a line for the object and then its children, depth first, so a parent stands directly above
// its subtree. An inactive or destroyed object ends the descent: its children are left out as
// well, even those that are active themselves.
void describeTree(const Object& o, int depth, std::vector<std::string>& lines) {
  if (!o.activeSelf() || o.destroyed()) return;
  // Two spaces for each level, then the name, the tag and the label texts. A tagged button at
  // depth 1 could read: "  Play #menu", followed by its quoted text if it carries a label itself.
  std::string text = std::string(static_cast<size_t>(depth) * 2, ' ') + o.name();
  if (!o.tag().empty()) text.append(" #").append(o.tag());
  for (auto* c : o.components()) {
    if (auto* label = dynamic_cast<const Label*>(c)) text.append(" ").append(quoted(label->text()));
  }
  lines.push_back(std::move(text));
  for (size_t i = 0; i < o.childCount(); ++i) describeTree(*o.child(i), depth + 1, lines);
}

Answer tree(Game& game) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < game.engine.rootCount(); ++i) describeTree(*game.engine.root(i), 0, lines);
  return block(std::move(lines));
}

}  // namespace

// The handlers keep a reference to the driver's Game, so that object has to stay alive for as long
// as commands can run. Each handler receives the command's argument as one string; tree ignores
// it.
void addUiCommands(Driver& driver) {
  Game& game = driver.game();
  driver.add("click", [&game](const std::string& a) { return click(game, a); });
  driver.add("type", [&game](const std::string& a) { return type(game, a); });
  driver.add("key", [](const std::string& a) { return key(a); });
  driver.add("text", [&game](const std::string& a) { return text(game, a); });
  driver.add("active", [&game](const std::string& a) { return active(game, a); });
  driver.add("color", [&game](const std::string& a) { return color(game, a); });
  driver.add("sprite", [&game](const std::string& a) { return sprite(game, a); });
  driver.add("rect", [&game](const std::string& a) { return rect(game, a); });
  driver.add("screenshot", [&game](const std::string& a) { return screenshot(game, a); });
  driver.add("tree", [&game](const std::string&) { return tree(game); });
}

}  // namespace tivrel::driver
