// The dialog the game draws itself: its buttons in reading order, clicks that answer it once,
// a backdrop that keeps clicks from the scene below and dismisses a cancelable dialog, the
// theme's colours, and a scene that goes taking the dialog with it.
#include "platform/engine/ui/dialog_overlay.h"

#include <optional>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

// Each test starts from this request. The ids differ from the buttons' positions, so answering
// with an index instead of the id would be noticed. The last value makes the dialog cancelable.
const nativedialog::Request kRating{"דרגו אותנו",
                                    "מקווים שאתם נהנים מהמשחק.\nנשמח אם תדרגו אותנו!",
                                    {{"יותר מאוחר", -3}, {"אל תשאלו אותי יותר", -2}, {"בטח!", -1}},
                                    true};

class DialogOverlayTest : public UiTest {
 protected:
  // Shows the request over a white scene with a button of its own, counting the answers.
  void show(const nativedialog::Request& request, ui::DialogLook look = {}) {
    // The root's name lets a test that shows several dialogs destroy each scene before building
    // the next.
    Object* scene = canvasRoot("Scene");
    // Covers the whole 1080 x 2340 screen, so a click that leaks through the dialog at any point
    // is counted. Its white makes the dimming measurable.
    filled("Background", scene, 0, 0, 1080, 2340, {1, 1, 1, 1})
        ->addComponent<Button>()
        ->addListener([this] { ++sceneClicks; });
    ui::showDialogOverlay(*engine_, request, look,
                          [this](nativedialog::Answer answer) { answers.push_back(answer); });
    frame();
  }
  Object* find(const std::string& name) { return engine_->findByName(name); }
  // The box is x, y, width and height with y growing upwards, so a larger y is higher on the
  // screen.
  std::array<float, 2> centre(const std::string& name) {
    const auto [x, y, w, h] = worldBox(*find(name));
    return {x + w / 2, y + h / 2};
  }
  void clickAt(float x, float y) {
    // One frame delivers the click. The second gives the dialog's removal and the redraw time to
    // take effect before the tree and pixels are checked.
    display_->injectClick(static_cast<int>(x), static_cast<int>(y));
    frame();
    frame();
  }
  void click(const std::string& name) {
    const auto [x, y] = centre(name);
    clickAt(x, y);
  }

  std::vector<nativedialog::Answer> answers;
  int sceneClicks = 0;
};

TEST_F(DialogOverlayTest, ButtonsFollowTheReadingOrderAndEachAnswersItsId) {
  struct Case {
    size_t count;
    bool inARow;  // else stacked from the top
  };
  for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
    // An answer closes the dialog, so every button gets a fresh one: 1 + 2 + 3 = 6 rounds in all.
    for (size_t chosen = 0; chosen < c.count; ++chosen) {
      nativedialog::Request request = kRating;
      // Keeps the first buttons of the request, so two buttons have the ids -3 and -2.
      request.buttons.resize(c.count);
      show(request);
      const auto card = worldBox(*find("NativeDialogCard"));
      EXPECT_NEAR(card[0] + card[2] / 2, 540, 1) << "the card is centred";
      for (size_t i = 0; i < c.count; ++i) {
        const auto box = worldBox(*find("NativeDialogButton" + std::to_string(i)));
        EXPECT_GE(box[0], card[0]);
        EXPECT_LE(box[0] + box[2], card[0] + card[2]);
        EXPECT_GE(box[1], card[1]) << "button " << i << " of " << c.count << " inside the card";
        // The first button has no predecessor to compare with.
        if (i == 0) continue;
        const auto before = centre("NativeDialogButton" + std::to_string(i - 1));
        const auto here = centre("NativeDialogButton" + std::to_string(i));
        if (c.inARow) {
          EXPECT_LT(here[0], before[0]) << "a row reads from the right";
        } else {
          EXPECT_LT(here[1], before[1]) << "a stack reads from the top";
        }
      }
      EXPECT_EQ(engine_->findByName("NativeDialogTitle")->getComponent<Label>()->text(),
                request.title);
      click("NativeDialogButton" + std::to_string(chosen));
      // Exactly one entry shows that the click answered once, and the fatal check guards the
      // access to answers[0].
      ASSERT_EQ(answers.size(), 1u) << c.count << " buttons, clicked " << chosen;
      EXPECT_EQ(answers[0], request.buttons[chosen].id);
      EXPECT_EQ(find("NativeDialog"), nullptr) << "the dialog closes with its answer";
      EXPECT_EQ(sceneClicks, 0) << "the scene below never gets the click";
      answers.clear();
      engine_->destroyNow(find("Scene"));
    }
  }
}

TEST_F(DialogOverlayTest, TheBackdropDismissesOnlyACancelableDialog) {
  for (const bool cancelable : {true, false}) {
    nativedialog::Request request = kRating;
    request.cancelable = cancelable;
    show(request);
    // The point lies on the backdrop, outside the card. Half of 255 is 127.5, and the tolerance
    // absorbs rounding and blending.
    const Rgb dimmed = screenPixel(540, 100);  // white under black at 50 %
    EXPECT_NEAR(dimmed.r, 127, 3);
    clickAt(540, 100);
    EXPECT_EQ(sceneClicks, 0);
    if (cancelable) {
      ASSERT_EQ(answers.size(), 1u);
      // An empty answer means the dialog was dismissed without choosing a button.
      EXPECT_EQ(answers[0], std::nullopt);
      EXPECT_EQ(find("NativeDialog"), nullptr);
      EXPECT_EQ(screenPixel(540, 100), (Rgb{255, 255, 255})) << "the scene is bright again";
    } else {
      EXPECT_TRUE(answers.empty());
      EXPECT_NE(find("NativeDialog"), nullptr);
      click("NativeDialogTitle");  // the card around the text is no button either
      EXPECT_TRUE(answers.empty());
      // This dialog is still open and has to be removed by hand. Doing so reports a dismissal, so
      // the answers are cleared only afterwards.
      engine_->destroyNow(find("NativeDialog"));
    }
    answers.clear();
    engine_->destroyNow(find("Scene"));
  }
}

TEST_F(DialogOverlayTest, TextTakesTheThemesColours) {
  struct Case {
    bool dark;
    Color title;
  };
  for (const Case c : {Case{false, {0x1A / 255.f, 0x1A / 255.f, 0x1B / 255.f, 1}},
                       Case{true, {0xF8 / 255.f, 0xF8 / 255.f, 0xF8 / 255.f, 1}}}) {
    // The look's value selects the dark theme. The title's colour changes with it, but its
    // right-to-left direction must not.
    show(kRating, {c.dark});
    const Label* title = find("NativeDialogTitle")->getComponent<Label>();
    EXPECT_EQ(title->color(), c.title) << "dark " << c.dark;
    EXPECT_EQ(title->direction(), TextDirection::RightToLeft);
    engine_->destroyNow(find("NativeDialog"));
    engine_->destroyNow(find("Scene"));
  }
}

TEST_F(DialogOverlayTest, ADialogTakenDownWithItsSceneAnswersAsDismissed) {
  show(kRating);
  // No click or frame comes between this call and the check, so the dismissal has to be reported
  // from within destroyNow itself.
  engine_->destroyNow(find("NativeDialog"));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::nullopt);
}

}  // namespace
}  // namespace tivrel::test
