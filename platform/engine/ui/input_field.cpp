/*
 * Edits one line of UTF-8 text and tracks which field has the focus. Typing and backspace both go
 * through replaceSelection, which edits the text, moves the caret and calls changed; that
 * refreshes the labels and then emits onValueChanged. Caret and anchor count code points and
 * become byte offsets when the text is cut. One shared reference holds the focus, so at most one
 * field is edited at a time.
 */
#include "platform/engine/ui/input_field.h"

#include <algorithm>

#include "platform/engine/ui/input.h"

namespace tivrel {
namespace {

Ref<InputField>& focusedRef() {
  static Ref<InputField> focused;
  return focused;
}

// Bytes after the first of a UTF-8 character have the form 10xxxxxx.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

namespace ui {

// Steps over a lead byte and its continuation bytes per code point: in "aד1", four bytes long,
// index 2 gives offset 3.
std::size_t utf8Offset(const std::string& text, int index) {
  std::size_t at = 0;
  for (int i = 0; i < index && at < text.size(); ++i) {
    ++at;
    while (at < text.size() && continuationByte(text[at])) ++at;
  }
  return at;
}

int utf8Length(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

}  // namespace ui

InputField::InputField(const InputField& other)
    : Component(other),
      text_(other.text_),
      placeholder_(other.placeholder_),
      characterLimit_(other.characterLimit_),
      interactable_(other.interactable_),
      textLabel_(other.textLabel_),
      placeholderLabel_(other.placeholderLabel_) {}

void InputField::setText(std::string text) {
  if (characterLimit_ > 0) text.resize(ui::utf8Offset(text, characterLimit_));
  if (text == text_) return;
  text_ = std::move(text);
  // The new text may be shorter, so the caret is pulled back to its end and the selection
  // collapses.
  caret_ = anchor_ = std::min(caret_, ui::utf8Length(text_));
  changed();
}

void InputField::setPlaceholder(std::string text) {
  placeholder_ = std::move(text);
  showText();
}

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  setText(text_);
}

void InputField::setCaretPosition(int position) { select(position, position); }

void InputField::select(int from, int to) {
  const int length = ui::utf8Length(text_);
  anchor_ = std::clamp(from, 0, length);
  caret_ = std::clamp(to, 0, length);
  markChanged();
}

void InputField::selectAll() { select(0, ui::utf8Length(text_)); }

bool InputField::focused() const { return focusedRef().get() == this; }

InputField* InputField::focusedField() { return focusedRef().get(); }

void InputField::focus() {
  if (focused()) return;
  // This must precede the change of focusedRef: afterwards unfocus would return at its focused
  // check and onEndEdit would not fire.
  if (InputField* other = focusedField()) other->unfocus();
  focusedRef() = Ref<InputField>(this);
  ui::textInputWanted(true);
  setCaretPosition(ui::utf8Length(text_));
  onSelect_.emit();
}

void InputField::unfocus() {
  if (!focused()) return;
  // Cleared before the listeners run, so one that calls unfocus again does not emit twice.
  focusedRef() = nullptr;
  ui::textInputWanted(false);
  markChanged();
  // Listeners get a copy, since one that calls setText would otherwise change the string it is
  // reading.
  const std::string text = text_;
  onEndEdit_.emit(text);
}

void InputField::typeText(const std::string& utf8) {
  if (!focused() || utf8.empty()) return;
  replaceSelection(utf8);
}

void InputField::keyBackspace() {
  if (!focused()) return;
  if (selectionStart() == selectionEnd()) {
    if (caret_ == 0) return;
    // With nothing selected, this selects the code point before the caret for replaceSelection to
    // delete.
    anchor_ = caret_ - 1;
  }
  replaceSelection("");
}

void InputField::keyReturn() { unfocus(); }

void InputField::replaceSelection(const std::string& utf8) {
  const int from = selectionStart();
  const int to = selectionEnd();
  std::string inserted = utf8;
  if (characterLimit_ > 0) {
    // The selection counts as already gone: with limit 5, 5 code points and 2 selected, 5 - (5 -
    // 2) leaves room for 2.
    const int room = characterLimit_ - (ui::utf8Length(text_) - (to - from));
    inserted.resize(ui::utf8Offset(inserted, std::max(0, room)));
  }
  if (inserted.empty() && from == to) return;
  const std::size_t begin = ui::utf8Offset(text_, from);
  const std::size_t end = ui::utf8Offset(text_, to);
  text_.replace(begin, end - begin, inserted);
  caret_ = anchor_ = from + ui::utf8Length(inserted);
  changed();
}

void InputField::changed() {
  showText();
  const std::string text = text_;
  onValueChanged_.emit(text);
}

Label* InputField::textLabel() const {
  if (Label* l = textLabel_.get()) return l;
  return getComponent<Label>();
}

void InputField::setTextLabel(Label* label) {
  textLabel_ = Ref<Label>(label);
  showText();
}

void InputField::setPlaceholderLabel(Label* label) {
  placeholderLabel_ = Ref<Label>(label);
  showText();
}

void InputField::showText() {
  if (Label* l = textLabel()) l->setText(text_);
  if (Label* p = placeholderLabel_.get()) {
    p->setText(placeholder_);
    // A placeholder on the field's own object is not toggled, as that would deactivate the field
    // itself once text is entered.
    if (&p->object() != &object()) p->object().setActive(text_.empty());
  }
  markChanged();
}

void InputField::describe(Describer& d) {
  d.field("text", text_);
  d.field("placeholder", placeholder_);
  d.field("characterLimit", characterLimit_);
  d.field("interactable", interactable_);
  d.field("textLabel", textLabel_);
  d.field("placeholderLabel", placeholderLabel_);
}

void InputField::start() { showText(); }

void InputField::onDisable() { unfocus(); }

// Drops the focus without emitting onEndEdit, unlike unfocus.
void InputField::onDestroy() {
  if (focused()) {
    focusedRef() = nullptr;
    ui::textInputWanted(false);
  }
}

}  // namespace tivrel
