#pragma once
// One popup at a time: a popup asked for while another is open waits, in the order asked, and
// opens when the open one closes, so popups never lie over each other and the screen is dimmed
// once. Every popup the screens open (the game's outcome, share and information popups, the
// main screen's welcome, profile and new-version popups, the settings confirmations and the
// sign-up popup) goes through here. A popup is shown either as its own object or as its direct
// children, as its scene builds it. The queue forgets popups whose scene has ended. Each engine
// has its own queue, kept in its services and reached through the popup's object.
#include <functional>

#include "platform/engine.h"

namespace tivrel {

/// How a popup is shown: the object itself, or all of its direct children.
enum class PopupShows { Object, Children };

class PopupQueue {
 public:
  /// Opens the popup now when no other is open, else queues it (once) behind the waiting
  /// ones. `onOpen` runs once it is shown (at once when it already is).
  static void open(Object* popup, PopupShows shows, std::function<void()> onOpen = {});
  /// Hides the popup, or takes it out of the queue; when it was the open one, the next
  /// waiting popup opens.
  static void close(Object* popup, PopupShows shows);
};

}  // namespace tivrel
