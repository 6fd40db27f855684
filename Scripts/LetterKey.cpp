/*
 * Connects a key's button to the game and paints evaluation results on the key. start() looks up
 * the game component and the label, then registers a listener that passes the key's letter to
 * setNextLetter(). The three public colour methods differ only in the result they hand to
 * changeToResult(), which takes ink and face colour from the shared status colours.
 */
#include "Scripts/LetterKey.h"

#include "Scripts/Functions.h"
#include "Scripts/GameHandler.h"
#include "Scripts/SceneNames.h"
#include "Scripts/StatusColors.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

void LetterKey::start() {
  Object* handlerObject = engine().findByName(names::GameHandler);
  gameHandler = handlerObject ? handlerObject->getComponent<GameHandler>() : nullptr;
  if (!gameHandler) log::error("[LetterKey] no GameHandler in the scene for the key " + letter);
  if (Label* label = letterLabel()) label->setText(letter);
  button = getComponent<Button>();
  if (!button) {
    log::error("[LetterKey] the key " + letter + " has no button");
    // A key without a button is still labelled and can still be coloured; it just gets no
    // listener.
    return;
  }
  button->addListener([this] { setNextLetter(letter); });
}

void LetterKey::setNextLetter(const std::string& typed) {
  // The sound comes first and does not depend on a game component being there.
  Functions::playPop(engine(), 0.15f);
  if (gameHandler) gameHandler->setNextLetter(typed);
}

Label* LetterKey::letterLabel() const { return object().getComponentInChildren<Label>(true); }

void LetterKey::changeToResult(LetterResult result) {
  if (Label* label = letterLabel()) label->setColor(statusInk(result));
  const Color c = statusColor(result);
  changeColor(c.r, c.g, c.b, c.a);
}

void LetterKey::changeToWrong() { changeToResult(LetterResult::Absent); }

void LetterKey::changeToHalfCorrect() { changeToResult(LetterResult::Elsewhere); }

void LetterKey::changeToCorrect() { changeToResult(LetterResult::InPlace); }

void LetterKey::changeColor(float r, float g, float b, float a) {
  if (Image* face = getComponent<Image>()) face->setColor(Color{r, g, b, a});
}

void LetterKey::describe(Describer& d) { d.field("letter", letter); }

}  // namespace tivrel
