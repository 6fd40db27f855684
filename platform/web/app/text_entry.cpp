/*
 * Two flows meet here. Inward, listeners on an invisible page input pass text and key numbers to
 * the exported functions, which inject them into the display and wake the frame loop. Outward,
 * syncTextEntry copies the game's field focus to that input. followTextEntry must come first,
 * since it creates the input.
 */
#include "platform/web/app/text_entry.h"

#include <emscripten.h>

#include "platform/engine/ui/input_field.h"
#include "platform/web/app/web_loop.h"

namespace tivrel::web {
namespace {

ui::Display* typingTo = nullptr;
bool entryFocused = false;

// clang-format off
EM_JS(void, tivrel_text_entry_create, (), {
  var input = document.createElement('input');
  input.id = 'tivrel-text-entry';
  input.type = 'text';
  input.lang = 'he';
  input.dir = 'rtl';
  input.autocomplete = 'off';
  input.setAttribute('autocapitalize', 'off');
  input.spellcheck = false;
  input.setAttribute('aria-hidden', 'true');
  input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px';
  function send(text) {
    // Bytes, not letters, plus the closing zero: four Hebrew letters take 8 bytes, so 9 are
    // allocated.
    var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
    stringToUTF8(text, p, size);
    _tivrel_text_entry_typed(p);
    _free(p);
  }
  // Keys the field acts on; the game's own key handling does not see the input's keys twice.
  input.addEventListener('keydown', function(e) {
    e.stopPropagation();
    // These numbers index kKeys in tivrel_text_entry_key, so both orders must match.
    var key = {Enter: 0, Backspace: 1, Escape: 2}[e.key];
    if (key !== undefined) { e.preventDefault(); _tivrel_text_entry_key(key); }
  });
  input.addEventListener('keypress', function(e) { e.stopPropagation(); });
  input.addEventListener('keyup', function(e) { e.stopPropagation(); });
  input.addEventListener('beforeinput', function(e) {
    // Catches deletions that a phone keyboard reports without a usable keydown; a Backspace
    // cancelled in keydown does not reach here, so it counts once.
    if (e.inputType === 'deleteContentBackward') { e.preventDefault(); _tivrel_text_entry_key(1); }
  });
  input.addEventListener('input', function() {
    // Emptied after each send, so typing "a" then "b" sends "a" and "b", not "a" and "ab".
    if (input.value) { send(input.value); input.value = String(); }
  });
  document.body.appendChild(input);
});
EM_JS(void, tivrel_text_entry_focus, (int on), {
  var input = document.getElementById('tivrel-text-entry');
  if (!input) return;
  if (on) input.focus({preventScroll: true}); else input.blur();
});
// clang-format on

}  // namespace

void followTextEntry(ui::Display& display) {
  typingTo = &display;
  tivrel_text_entry_create();
}

void syncTextEntry() {
  const bool wanted = InputField::focusedField() != nullptr;
  // Runs between frames, so the page is called only when the focus changes.
  if (wanted == entryFocused) return;
  entryFocused = wanted;
  tivrel_text_entry_focus(wanted ? 1 : 0);
}

}  // namespace tivrel::web

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_text_entry_typed(const char* text) {
  if (tivrel::web::typingTo) tivrel::web::typingTo->injectText(text);
  tivrel::web::wakeFrameLoop();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_text_entry_key(int key) {
  using tivrel::input::Key;
  static constexpr Key kKeys[] = {Key::Return, Key::Backspace, Key::Escape};
  if (tivrel::web::typingTo && key >= 0 && key < 3) tivrel::web::typingTo->injectKey(kKeys[key]);
  tivrel::web::wakeFrameLoop();
}
