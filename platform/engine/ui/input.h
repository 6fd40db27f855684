#pragma once
// Pointer and keyboard input. A click goes to the topmost raycast target under the pointer
// and from there to the nearest button or input field on it or its ancestors; typing goes to
// the focused input field. Keys and text typed while no field is focused go to listeners, so
// game code can let a physical key press an on-screen key.
#include <functional>
#include <string>

namespace tivrel {

class Engine;
class Object;

namespace input {

/// The keys the UI knows by name; any other key arrives as text when it types something.
enum class Key { Return, Backspace, Escape };

/// Called for a key pressed while no input field is focused; the id removes it.
int addKeyListener(std::function<void(Key)> listener);
void removeKeyListener(int id);
/// Called for text typed while no input field is focused (UTF-8, e.g. one Hebrew letter).
int addTextListener(std::function<void(const std::string&)> listener);
void removeTextListener(int id);

}  // namespace input

namespace ui {

/// The topmost raycast target under a world point (screen pixels, y up), or null.
Object* hitTest(Engine& engine, float x, float y);
/// A click at a world point: presses the button or focuses the input field found there;
/// any other click ends the edit of the focused field. True when a button or field took it.
bool clickAt(Engine& engine, float x, float y);
/// Text typed: to the focused field, else to the text listeners.
void deliverText(const std::string& utf8);
/// A key pressed: Return, Backspace and Escape edit the focused field, else the key listeners.
void deliverKey(input::Key key);
/// The focused field asks for (true) or gives up (false) text input (the on-screen keyboard).
void textInputWanted(bool on);

}  // namespace ui
}  // namespace tivrel
