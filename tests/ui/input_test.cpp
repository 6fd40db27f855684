// Pointer clicks, typing into input fields, and keys that reach game code.
#include <SDL.h>

#include <cstdio>

#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

class InputTest : public UiTest {
 protected:
  // A button with an image at (x, y), 200 x 100, counting its clicks.
  Button* button(Object* parent, float x, float y, int* clicks) {
    // The filled box gives the button its visible area; the listener is attached to the same
    // object.
    Object* o = filled("Button", parent, x, y, 200, 100, {0.5f, 0.5f, 0.5f, 1});
    auto* b = o->addComponent<Button>();
    // The listener keeps the pointer, so the counter must outlive the button's last click.
    b->addListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(InputTest, ClickPressesAButtonOnlyWhenItAndItsGroupsAreInteractable) {
  struct Case {
    bool interactable;
    bool groupInteractable;
    int expectedClicks;
  };
  const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    Object* root = canvasRoot();
    Object* panel = box("Panel", root, 0, 0, 1080, 1000);
    // The group sits two levels above the button, with a plain box between them, so the button has
    // to take account of more than its direct parent.
    panel->addComponent<GroupOpacity>()->setInteractable(c.groupInteractable);
    Object* inner = box("Inner", panel, 0, 0, 1080, 1000);
    int clicks = 0;
    Button* b = button(inner, 300, 400, &clicks);
    b->setInteractable(c.interactable);
    frame();
    // The button spans 300 to 500 by 400 to 500, so this is its centre.
    display_->injectClick(400, 450);
    frame();
    EXPECT_EQ(clicks, c.expectedClicks) << c.interactable << " " << c.groupInteractable;
    clicks = 0;
    // A click from code obeys the same conditions as a pointer click, hence the same expected
    // count.
    b->click();
    EXPECT_EQ(clicks, c.expectedClicks)
        << "click() " << c.interactable << " " << c.groupInteractable;
    // Removes this round's button before its counter goes out of scope and before the next canvas
    // is built.
    engine_->destroyNow(root);
  }
}

TEST_F(InputTest, ClickGoesToTheTopmostTargetUnlessItsGroupLetsRaysThrough) {
  Object* root = canvasRoot();
  int below = 0, above = 0;
  button(root, 300, 400, &below);
  Object* topGroup = box("Top", root, 0, 0, 1080, 2340);
  // Spans 350 to 550 by 420 to 520, so (400, 450) lies inside both buttons. The later sibling is
  // on top and should take the click.
  button(topGroup, 350, 420, &above);
  frame();
  display_->injectClick(400, 450);
  frame();
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);

  // With rays let through, the whole group is skipped and the same point reaches the lower button.
  topGroup->addComponent<GroupOpacity>()->setBlocksRaycasts(false);
  display_->injectClick(400, 450);
  frame();
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);

  // Neither button covers this point, so the total stays at one click each.
  display_->injectClick(1000, 2000);
  frame();
  EXPECT_EQ(above + below, 2);
}

TEST_F(InputTest, ListenersCanBeReplacedAndRemoved) {
  Object* root = canvasRoot();
  int first = 0, second = 0;
  Button* b = button(root, 0, 0, &first);
  // Adds to the listener that button() attached, so one click raises the counter by 2. setListener
  // below replaces both at once.
  b->addListener([&] { ++first; });
  EXPECT_TRUE(b->click());
  EXPECT_EQ(first, 2);
  b->setListener([&] { ++second; });
  b->click();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  b->removeAllListeners();
  b->click();
  EXPECT_EQ(second, 1);
}

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Object* root = canvasRoot();
    Object* o = filled("Username", root, 100, 1000, 800, 150, {1, 1, 1, 1});
    field_ = o->addComponent<InputField>();
    Object* text = box("Text", o, 0, 0, 800, 150);
    label_ = text->addComponent<Label>();
    label_->setDirection(TextDirection::RightToLeft);
    Object* hint = box("Placeholder", o, 0, 0, 800, 150);
    hint_ = hint->addComponent<Label>();
    field_->setTextLabel(label_);
    field_->setPlaceholderLabel(hint_);
    field_->setPlaceholder("שם משתמש");
    // The three kinds of event go into one list, so tests can check their order as well as their
    // content.
    field_->onSelect().add([this] { events_.push_back("select"); });
    field_->onValueChanged().add([this](const std::string& t) { events_.push_back("value " + t); });
    field_->onEndEdit().add([this](const std::string& t) { events_.push_back("end " + t); });
    frame();
  }

  // Plain pointers to components that belong to the scene built in SetUp.
  InputField* field_ = nullptr;
  Label* label_ = nullptr;
  Label* hint_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(InputFieldTest, ClickFocusesTypingEditsAndReturnEnds) {
  EXPECT_TRUE(hint_->object().activeSelf());
  // The field spans 100 to 900 by 1000 to 1150, so this is its centre.
  display_->injectClick(500, 1075);
  frame();
  ASSERT_TRUE(field_->focused());
  // Everything queued here is handled in order within one frame, and each edit reports its own
  // value. Backspace removes a whole letter, although a Hebrew letter takes two bytes in UTF-8,
  // and the caret likewise counts letters: 3, not 6.
  display_->injectText("של");
  display_->injectText("ום");
  display_->injectKey(input::Key::Backspace);
  frame();
  EXPECT_EQ(field_->text(), "שלו");
  EXPECT_EQ(label_->text(), "שלו");
  EXPECT_FALSE(hint_->object().activeSelf());
  EXPECT_EQ(field_->caretPosition(), 3);
  display_->injectKey(input::Key::Return);
  frame();
  EXPECT_FALSE(field_->focused());
  const std::vector<std::string> expected = {"select", "value של", "value שלום", "value שלו",
                                             "end שלו"};
  EXPECT_EQ(events_, expected);
}

TEST_F(InputFieldTest, SdlMouseTextAndKeyEventsReachTheField) {
  // Headless, window coordinates are frame pixels from the top-left.
  SDL_Event click{};
  // Only the release is sent, and that alone has to count as a click.
  click.type = SDL_MOUSEBUTTONUP;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 500;
  // SDL counts y downwards from the top and the scene upwards, so the height is flipped: 2340 -
  // 1075 = 1265.
  click.button.y = screen::height() - 1075;
  SDL_PushEvent(&click);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The event holds a fixed array, so snprintf bounds the copy and ends it with a zero byte.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "דנה");
  SDL_PushEvent(&text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&key);
  frame();
  EXPECT_TRUE(field_->focused());
  EXPECT_EQ(field_->text(), "דנ");
  // SDL_PushEvent copies the event, so the same variable can be reused for the next key.
  key.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&key);
  frame();
  EXPECT_FALSE(field_->focused());
  EXPECT_EQ(events_.back(), "end דנ");
}

TEST_F(InputFieldTest, TypingRespectsTheCharacterLimitAndTheSelection) {
  struct Case {
    int limit;
    std::string typed;
    int selectFrom, selectTo;
    std::string then;
    std::string expected;
  };
  // A limit of 0 means no limit. In the third case the field is already full at 3 letters, yet the
  // new one fits because the selection is removed before the limit applies. A selection given
  // backwards is accepted, and typing empty text over it deletes nothing.
  const Case cases[] = {
      {4, "abcdef", 0, 0, "", "abcd"},
      {0, "abcdef", 1, 3, "X", "aXdef"},
      {3, "אבג", 0, 3, "ד", "ד"},
      {5, "abc", 3, 1, "", "abc"},
  };
  for (const Case& c : cases) {
    // All cases share one field, so the text, limit and focus are set anew each time.
    field_->setText("");
    field_->setCharacterLimit(c.limit);
    field_->focus();
    field_->typeText(c.typed);
    field_->select(c.selectFrom, c.selectTo);
    field_->typeText(c.then);
    EXPECT_EQ(field_->text(), c.expected) << c.typed << " + " << c.then;
    field_->unfocus();
  }
}

TEST_F(InputFieldTest, ClickElsewhereEndsTheEditAndTypingThenGoesToListeners) {
  std::vector<std::string> typed;
  std::vector<input::Key> keys;
  const int textId = input::addTextListener([&](const std::string& t) { typed.push_back(t); });
  const int keyId = input::addKeyListener([&](input::Key k) { keys.push_back(k); });
  field_->focus();
  // Queued before the click, so this letter goes to the focused field. The click at (50, 50)
  // misses the field and ends the edit, and what follows reaches the listeners instead.
  display_->injectText("א");
  display_->injectClick(50, 50);
  frame();
  display_->injectText("ב");
  display_->injectKey(input::Key::Return);
  display_->injectKey(input::Key::Backspace);
  frame();
  // Both listeners refer to local vectors, so they must be removed before the test returns.
  input::removeTextListener(textId);
  input::removeKeyListener(keyId);
  EXPECT_EQ(field_->text(), "א");
  EXPECT_FALSE(field_->focused());
  // The first letter must be absent here, because the focused field consumed it.
  EXPECT_EQ(typed, std::vector<std::string>{"ב"});
  EXPECT_EQ(keys, (std::vector<input::Key>{input::Key::Return, input::Key::Backspace}));
  EXPECT_EQ(events_.back(), "end א");
}

}  // namespace
}  // namespace tivrel::test
