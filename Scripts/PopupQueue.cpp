/*
 * Holds one open entry and a line of waiting ones for each engine. Opening first drops entries
 * that no longer count, then either reveals the popup or queues it; closing hides the popup, frees
 * the place and reveals the next one. The callbacks run in the middle of this and may call the
 * queue again, so the state is brought up to date before each call.
 */
#include "Scripts/PopupQueue.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "Scripts/Functions.h"
#include "Scripts/PopupMotion.h"

namespace tivrel {
namespace {

struct Entry {
  Ref<Object> popup;
  PopupShows shows;
  std::function<void()> onOpen;
};

// The open popup and the waiting ones of one engine, kept in its services.
struct State {
  std::optional<Entry> open;
  std::deque<Entry> waiting;
};

State& stateOf(const Object& popup) { return popup.engine().services().kept<State>(); }

void setShown(Object& popup, PopupShows shows, bool shown) {
  if (shows == PopupShows::Object)
    PopupMotion::setShown(&popup, shown);
  else
    Functions::toggleAllChildrenOfObject(&popup, shown);
}

// For a popup shown as its children one active child is enough; with no children at all it counts
// as hidden.
bool shownNow(const Entry& e) {
  if (!e.popup) return false;
  if (e.shows == PopupShows::Object) return e.popup->activeSelf();
  const std::vector<Object*> children = e.popup->children();
  return std::any_of(children.begin(), children.end(),
                     [](const Object* child) { return child->activeSelf(); });
}

void reveal(State& s, Entry e) {
  setShown(*e.popup, e.shows, true);
  // Taken out into a local, because the callback may close this very popup and so destroy the
  // stored entry while it runs. The entry is stored first, so that a popup opened from the
  // callback waits behind this one.
  std::function<void()> onOpen = std::move(e.onOpen);
  s.open = std::move(e);
  if (onOpen) onOpen();
}

void openNext(State& s) {
  // Entries whose popup has been destroyed are skipped. Both conditions are tested again after
  // each reveal, as its callback may have changed them.
  while (!s.open && !s.waiting.empty()) {
    Entry next = std::move(s.waiting.front());
    s.waiting.pop_front();
    if (next.popup) reveal(s, std::move(next));
  }
}

// A popup closed by its scene's end (or hidden some other way) no longer holds the screen.
void forgetGone(State& s) {
  std::erase_if(s.waiting, [](const Entry& e) { return !e.popup; });
  if (s.open && !shownNow(*s.open)) {
    s.open.reset();
    openNext(s);
  }
}

}  // namespace

void PopupQueue::open(Object* popup, PopupShows shows, std::function<void()> onOpen) {
  if (!popup) return;
  State& s = stateOf(*popup);
  // Done before looking at the open entry: if that one is gone, the popups already waiting get
  // their turn ahead of this request.
  forgetGone(s);
  if (s.open && s.open->popup.get() == popup) {
    if (onOpen) onOpen();
    return;
  }
  if (!s.open) return reveal(s, Entry{Ref<Object>(popup), shows, std::move(onOpen)});
  // Asking again keeps the popup's place and its first way of being shown; a new callback replaces
  // the old one, an empty one leaves it.
  const auto queued = std::find_if(s.waiting.begin(), s.waiting.end(),
                                   [popup](const Entry& e) { return e.popup.get() == popup; });
  if (queued == s.waiting.end())
    s.waiting.push_back(Entry{Ref<Object>(popup), shows, std::move(onOpen)});
  else if (onOpen)
    queued->onOpen = std::move(onOpen);
}

void PopupQueue::close(Object* popup, PopupShows shows) {
  if (!popup) return;
  State& s = stateOf(*popup);
  std::erase_if(s.waiting, [popup](const Entry& e) { return !e.popup || e.popup.get() == popup; });
  setShown(*popup, shows, false);
  // Freed explicitly, because a popup closing with motion stays active while it fades and would
  // still look shown to forgetGone.
  if (s.open && (!s.open->popup || s.open->popup.get() == popup)) s.open.reset();
  forgetGone(s);
  openNext(s);
}

}  // namespace tivrel
