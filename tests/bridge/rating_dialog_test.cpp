// The rating prompt's dialog, built through the bridge the way the shell builds it: on the
// UI thread, three buttons with click-listener proxies, handles released once shown.
#include <gtest/gtest.h>

#include "platform/java_bridge.h"
#include "tests/bridge/scripted_dialog.h"
#include "tests/bridge/ui_thread_wait.h"
#include "tests/desktop/log_capture.h"

namespace tivrel::java {
namespace {

const std::string kTitle = "דרגו אותנו";
// The line break checks that a message of two lines reaches the dialog unchanged.
const std::string kMessage = "מקווים שאתם נהנים מהמשחק.\nשורה שנייה";
const std::string kPositive = "בטח!";
const std::string kNegative = "אל תשאלו אותי יותר";
const std::string kNeutral = "יותר מאוחר";

// What one listener saw of its onClick calls.
struct Clicks {
  int count = 0;
  // Zero is none of the ids used here, which run from -1 to -3, so an id that was not delivered
  // stands out.
  int id = 0;
  bool onUiThread = false;
  std::string dialogClass;
};

// Writes what it sees into a Clicks owned by the test, which must outlive the listener's calls.
// showPrompt keeps to this by waiting for the answers before it returns.
class OnClickListener : public JavaProxy {
 public:
  explicit OnClickListener(Clicks& clicks)
      : JavaProxy("android.content.DialogInterface$OnClickListener"), clicks_(clicks) {}

 protected:
  JavaValue invoke(const std::string& method, const JavaArgs& args) override {
    if (method != "onClick") throw JavaError("unknown method: " + method);
    clicks_.count++;
    // The first argument is the dialog and the second the button's id. asObject() and asInt()
    // throw if the bridge passes them in another order.
    clicks_.dialogClass = args.at(0).asObject().className();
    clicks_.id = args.at(1).asInt();
    clicks_.onUiThread = isUiThread();
    // An empty value is null, which stands for Java's void.
    return {};
  }

 private:
  Clicks& clicks_;
};

struct Listeners {
  Clicks positive, negative, neutral;
};

// Builds and shows the prompt on the UI thread, on an activity that shows it through `dialog`,
// releasing the handles after show.
void showPrompt(Listeners& listeners, std::shared_ptr<nativedialog::Dialog> dialog) {
  // The whole build runs on the UI thread because show refuses to run elsewhere. If a bridge call
  // throws, the helper rethrows it on the test's thread.
  testing::runOnUiThreadAndWait([&] {
    // This moves the native dialog out of the parameter, which is empty from here on. The name is
    // used again below for the Java dialog handle, and the test keeps its own pointer to read what
    // was shown.
    JavaObject builder = JavaClass::open("android.app.AlertDialog$Builder")
                             .create({currentActivity(std::move(dialog))});
    builder.call("setTitle", {kTitle});
    builder.call("setMessage", {kMessage});
    // The buttons are added in the order positive, negative, neutral. The order in which they are
    // shown is a different one, checked in a later test.
    builder.call("setPositiveButton",
                 {kPositive, JavaObject(std::make_shared<OnClickListener>(listeners.positive))});
    builder.call("setNegativeButton",
                 {kNegative, JavaObject(std::make_shared<OnClickListener>(listeners.negative))});
    builder.call("setNeutralButton",
                 {kNeutral, JavaObject(std::make_shared<OnClickListener>(listeners.neutral))});
    JavaObject dialog = builder.call("create").asObject();
    dialog.call("show");
    // The handles are released before the answer arrives, so the click can reach its listener only
    // if the shown dialog is kept alive by something other than these two.
    builder.release();
    dialog.release();
  });
  // The answer travels through the main-thread queue and then to the UI thread. Returning earlier
  // would let the test read its counts before the listener had run.
  testing::waitForDialogAnswers();
}

struct ChoiceCase {
  std::optional<std::string> choice;
  int positive, negative, neutral;  // expected onClick counts
  int id;                           // the id the clicked listener receives
};

TEST(RatingDialog, TheChosenButtonsListenerGetsOnClickOnTheUiThread) {
  // With kPositive the scripted dialog finds the button so labelled and answers -1, so the
  // positive listener must count 1, the others 0, and the id it receives must be -1. The last row
  // dismisses the dialog, and no listener may run.
  const std::vector<ChoiceCase> cases = {
      {kPositive, 1, 0, 0, -1},
      {kNegative, 0, 1, 0, -2},
      {kNeutral, 0, 0, 1, -3},
      {std::nullopt, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice.value_or("dismissed"));
    // A new dialog for each row keeps its list of requests at one entry.
    auto dialog = std::make_shared<testing::ScriptedDialog>(c.choice);
    Listeners listeners;
    showPrompt(listeners, dialog);

    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_TRUE(dialog->shownOnUiThread);
    EXPECT_EQ(listeners.positive.count, c.positive);
    EXPECT_EQ(listeners.negative.count, c.negative);
    EXPECT_EQ(listeners.neutral.count, c.neutral);
    for (const Clicks* clicked : {&listeners.positive, &listeners.negative, &listeners.neutral}) {
      // Skips listeners that were not called, so the zero id in the dismissed row is not compared
      // with anything.
      if (clicked->count == 0) continue;
      EXPECT_EQ(clicked->id, c.id);
      EXPECT_TRUE(clicked->onUiThread);
      EXPECT_EQ(clicked->dialogClass, "android.app.AlertDialog");
    }
  }
}

TEST(RatingDialog, ShowsTheTextsAndTheButtonsInThePhonesOrder) {
  auto dialog = std::make_shared<testing::ScriptedDialog>(std::nullopt);
  testing::LogCapture log;
  Listeners listeners;
  showPrompt(listeners, dialog);

  ASSERT_EQ(dialog->shown.size(), 1u);
  // Refers into the dialog's own list, which stays valid because nothing more is shown in this
  // test.
  const nativedialog::Request& shown = dialog->shown[0];
  EXPECT_EQ(shown.title, kTitle);
  EXPECT_EQ(shown.message, kMessage);
  // showPrompt does not call setCancelable, so this checks the default.
  EXPECT_TRUE(shown.cancelable);
  // Stops the test on a wrong count, because the loop below indexes the buttons.
  ASSERT_EQ(shown.buttons.size(), 3u);
  // The reverse of the order in which showPrompt adds them: neutral first and positive last.
  const std::vector<std::pair<std::string, int>> order = {
      {kNeutral, -3}, {kNegative, -2}, {kPositive, -1}};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(shown.buttons[i].label, order[i].first);
    EXPECT_EQ(shown.buttons[i].id, order[i].second);
  }
  EXPECT_TRUE(log.contains(LogLevel::Info, "Dismissed without a button"));
}

TEST(RatingDialog, ButtonsWithoutListenersOnlyClose) {
  // Choosing the one button, whose listener is null, makes the answer arrive with nothing to call.
  // The test passes if that raises no error.
  auto dialog = std::make_shared<testing::ScriptedDialog>(kNeutral);
  testing::runOnUiThreadAndWait([&] {
    JavaObject builder =
        JavaClass::open("android.app.AlertDialog$Builder").create({currentActivity(dialog)});
    // A call returns a value, so chaining goes through asObject(), which gives the builder back.
    builder.call("setTitle", {kTitle}).asObject().call("setNeutralButton", {kNeutral, nullptr});
    builder.call("setCancelable", {false});
    // The dialog's handle is a temporary that is gone after this statement, although the answer is
    // still to come.
    builder.call("create").asObject().call("show");
  });
  testing::waitForDialogAnswers();
  ASSERT_EQ(dialog->shown.size(), 1u);
  EXPECT_FALSE(dialog->shown[0].cancelable);
  ASSERT_EQ(dialog->shown[0].buttons.size(), 1u);
  EXPECT_EQ(dialog->shown[0].buttons[0].label, kNeutral);
}

}  // namespace
}  // namespace tivrel::java
