#pragma once
// A one-line text input. The field draws through child labels: "textLabel" shows the text,
// "placeholderLabel" shows the placeholder while the text is empty (without a textLabel, a
// Label on the field's own object shows the text). The renderer draws the caret (and the
// selection) over the text label while the field is focused.
// Scene fields: "text", "placeholder", "characterLimit" (code points; 0: none),
// "interactable", "textLabel", "placeholderLabel".
// Positions (caret, selection) count Unicode code points from the start of the text.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui/label.h"
#include "platform/engine/ui/signal.h"

namespace tivrel {

class InputField : public Component {
 public:
  InputField() = default;
  /// A copy keeps the settings and text, not the listeners or the focus.
  InputField(const InputField& other);

  /// The text, UTF-8.
  const std::string& text() const { return text_; }
  /// Replaces the text (cut to the character limit); onValueChanged when it changes.
  void setText(std::string text);
  /// The text shown while the field is empty.
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string text);
  /// The most code points the text may hold; 0: no limit.
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);
  /// False: clicks do not focus the field.
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }

  /// The caret's position.
  int caretPosition() const { return caret_; }
  void setCaretPosition(int position);
  /// The selection's ends (equal when nothing is selected), lower first.
  int selectionStart() const { return std::min(anchor_, caret_); }
  int selectionEnd() const { return std::max(anchor_, caret_); }
  /// Selects from `from` to `to` (the caret ends at `to`).
  void select(int from, int to);
  /// Selects the whole text.
  void selectAll();

  /// True while this field receives typing.
  bool focused() const;
  /// Starts editing: the caret goes to the end, onSelect runs.
  void focus();
  /// Stops editing: onEndEdit runs with the text.
  void unfocus();
  /// The field being edited, or null.
  static InputField* focusedField();

  /// Typing: replaces the selection (or inserts at the caret) while focused.
  void typeText(const std::string& utf8);
  /// Deletes the selection, or the code point before the caret, while focused.
  void keyBackspace();
  /// Ends the edit.
  void keyReturn();

  /// Editing started.
  ui::Signal<>& onSelect() { return onSelect_; }
  /// The text changed (typing, deleting or setText).
  ui::Signal<const std::string&>& onValueChanged() { return onValueChanged_; }
  /// Editing ended (Return, focus elsewhere, unfocus).
  ui::Signal<const std::string&>& onEndEdit() { return onEndEdit_; }

  /// The label that shows the text, or null.
  Label* textLabel() const;
  void setTextLabel(Label* label);
  /// The label that shows the placeholder, or null.
  Label* placeholderLabel() const { return placeholderLabel_.get(); }
  void setPlaceholderLabel(Label* label);

  /// Scene fields.
  void describe(Describer& d) override;
  /// Shows the text in the labels.
  void start() override;
  /// Hidden or disabled: editing ends.
  void onDisable() override;
  /// Destroyed: no longer focused.
  void onDestroy() override;

 private:
  void replaceSelection(const std::string& utf8);
  void changed();
  void showText();

  std::string text_;
  std::string placeholder_;
  int characterLimit_ = 0;
  bool interactable_ = true;
  int caret_ = 0;
  int anchor_ = 0;
  Ref<Label> textLabel_;
  Ref<Label> placeholderLabel_;
  ui::Signal<> onSelect_;
  ui::Signal<const std::string&> onValueChanged_;
  ui::Signal<const std::string&> onEndEdit_;
};

namespace ui {
/// The byte offset of code point `index` in a UTF-8 string (its size past the end).
std::size_t utf8Offset(const std::string& text, int index);
/// The number of code points in a UTF-8 string.
int utf8Length(const std::string& text);
}  // namespace ui

}  // namespace tivrel
