#pragma once
// A short message shown above the board for two seconds of game time ("מילה לא במאגר" and the
// like), so that what the enter key says can also be read where the player looks. It sits on
// an object tagged "BoardMessage" whose first child is the message's box with a label below;
// the box is placed between the top buttons and the board, and its text is half the size of
// the board's letters.
#include <string>

#include "platform/engine.h"

namespace tivrel {

class BoardMessage : public Component {
 public:
  /// How long a message stays, in seconds of game time.
  static constexpr double kShownSeconds = 2.0;

  /// Shows `text`; a message shown meanwhile is replaced and its time starts again.
  void show(const std::string& text);
  /// The message of the engine's shown scene, or null (logged) when it has none.
  static BoardMessage* find(Engine& engine);

 private:
  /// Puts the box midway between the top buttons and the board and sizes its text.
  void place(Object& box);
  Routine hideLater(int shownAs);
  int shown_ = 0;
};

}  // namespace tivrel
