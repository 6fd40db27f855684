// The desktop's Java classes, opened by name: what each failure reports, static fields,
// and the builder's chaining.
#include <gtest/gtest.h>

#include "platform/java_bridge.h"
#include "tests/bridge/ui_thread_wait.h"

namespace tivrel::java {
namespace {

// A Java nested class is opened by its binary name, with a dollar sign between the outer and the
// inner class. The bridge's messages and className() are expected to use the same form.
constexpr const char* kBuilder = "android.app.AlertDialog$Builder";
constexpr const char* kSharer = "com.lumetra.screenshotsharelibrary.ScreenshotSharer";

// One bridge call that must fail. The call is stored as a function so that it runs inside the
// loop's try block, not while the table is being built.
struct FailureCase {
  std::string what;
  std::function<void()> call;
  // A fragment looked for inside the error text, so a row may leave out the part that names the
  // class and method.
  std::string message;
};

// A chain can fail at several steps, so the message pins down which one did: the setIcon row
// passes when open and create succeed and the last call is refused.
TEST(JavaClasses, FailuresSayWhatFailed) {
  const std::vector<FailureCase> cases = {
      {"unknown class", [] { JavaClass::open("android.widget.Toast"); },
       "unknown class: android.widget.Toast"},
      {"builder without activity", [] { JavaClass::open(kBuilder).create(); },
       "wrong arguments for android.app.AlertDialog$Builder.<init>: expected (Object), got ()"},
      {"builder for a string", [] { JavaClass::open(kBuilder).create({"activity"}); },
       "expected (Object), got (String)"},
      {"builder for a runnable", [] { JavaClass::open(kBuilder).create({runnable([] {})}); },
       "expected android.content.Context, got java.lang.Runnable"},
      {"unknown builder method",
       [] { JavaClass::open(kBuilder).create({currentActivity()}).call("setIcon", {1}); },
       "unknown method: android.app.AlertDialog$Builder.setIcon"},
      {"title as a number",
       [] { JavaClass::open(kBuilder).create({currentActivity()}).call("setTitle", {5}); },
       "wrong arguments for android.app.AlertDialog$Builder.setTitle: expected (String), got "
       "(int)"},
      {"listener of another interface",
       [] {
         // The argument count and kinds fit here, since a runnable is an Object value just as a
         // click listener is. What must be refused is the interface, so the message names the two
         // interfaces instead of listing kinds.
         JavaClass::open(kBuilder)
             .create({currentActivity()})
             .call("setPositiveButton", {"כן", runnable([] {})});
       },
       "expected android.content.DialogInterface$OnClickListener, got java.lang.Runnable"},
      {"show off the UI thread",
       [] {
         // The test body does not run on the UI thread. Building the dialog there is accepted, and
         // show is the step that must refuse.
         JavaClass::open(kBuilder)
             .create({currentActivity()})
             .call("create")
             .asObject()
             .call("show");
       },
       "show must be called on the UI thread"},
      {"share with three arguments",
       [] {
         // This message lists the kinds of all the arguments, so the activity appears as Object
         // and not under its class name.
         JavaClass::open(kSharer).callStatic("shareScreenshot", {currentActivity(), "a.png", "b"});
       },
       "expected (Object, String, String, String), got (Object, String, String)"},
      {"share without an activity",
       [] {
         // With four arguments the count is right, so the check gets as far as the first one, and
         // the message asks for the activity class where the row above lists kinds.
         JavaClass::open(kSharer).callStatic("shareScreenshot", {JavaValue(), "a.png", "b", "c"});
       },
       "expected android.app.Activity, got null"},
      {"unknown static method", [] { JavaClass::open(kSharer).callStatic("share"); },
       "unknown method: com.lumetra.screenshotsharelibrary.ScreenshotSharer.share"},
      {"sharer has no constructor", [] { JavaClass::open(kSharer).create(); }, "no constructor"},
      {"unknown static field",
       [] { JavaClass::open("android.content.DialogInterface").getStatic("BUTTON_OK"); },
       "unknown field: android.content.DialogInterface.BUTTON_OK"},
      {"released class",
       [] {
         // The call after the release also lacks its arguments. Expecting "released class"
         // therefore fixes the order of checks: the handle's state comes before the argument list.
         JavaClass c = JavaClass::open(kSharer);
         c.release();
         c.callStatic("shareScreenshot");
       },
       "released class"},
      {"runOnUiThread with a string", [] { currentActivity().call("runOnUiThread", {"run"}); },
       "wrong arguments for android.app.Activity.runOnUiThread"},
  };
  // ADD_FAILURE records a call that did not throw and lets the loop go on, so one bad row does not
  // hide the rest. An exception that is not a JavaError is not caught here and ends the test.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const JavaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(JavaClasses, DialogButtonIdsAreStaticFields) {
  JavaClass dialogInterface = JavaClass::open("android.content.DialogInterface");
  const std::vector<std::pair<std::string, int>> fields = {
      {"BUTTON_POSITIVE", -1}, {"BUTTON_NEGATIVE", -2}, {"BUTTON_NEUTRAL", -3}};
  // asInt() throws for a value of another kind, so this checks that the field is an int as well as
  // its number.
  for (const auto& [name, id] : fields)
    EXPECT_EQ(dialogInterface.getStatic(name).asInt(), id) << name;
}

TEST(JavaClasses, BuilderSettersReturnTheBuilder) {
  JavaObject builder = JavaClass::open(kBuilder).create({currentActivity()});
  EXPECT_EQ(builder.className(), kBuilder);
  for (const std::string setter : {"setTitle", "setMessage"}) {
    // Chained calls depend on a setter handing back the same builder. Comparing with the builder
    // handle would catch a setter that returned a new object or null.
    EXPECT_EQ(builder.call(setter, {"טקסט"}).asObject(), builder) << setter;
  }
  // A null listener is accepted where a runnable was refused above: the button then has nothing to
  // call.
  EXPECT_EQ(builder.call("setNeutralButton", {"יותר מאוחר", nullptr}).asObject(), builder);
  EXPECT_EQ(builder.call("setCancelable", {false}).asObject(), builder);
  // create hands back a dialog that has not been shown, so this works from the test's own thread.
  JavaObject dialog = builder.call("create").asObject();
  EXPECT_EQ(dialog.className(), "android.app.AlertDialog");
  // Click listeners receive the dialog as a DialogInterface, so the dialog class has to count as
  // an instance of it.
  EXPECT_TRUE(dialog.isInstanceOf("android.content.DialogInterface"));
}

TEST(JavaClasses, ActivityRunsRunnablesOnTheUiThread) {
  EXPECT_FALSE(isUiThread());
  bool onUiThread = false;
  std::thread::id ranOn;
  // The lambda writes to this test's locals by reference. That works because the helper blocks on
  // a future until the lambda has finished, which also makes the writes visible to the checks
  // below.
  testing::runOnUiThreadAndWait([&] {
    onUiThread = isUiThread();
    ranOn = std::this_thread::get_id();
  });
  EXPECT_TRUE(onUiThread);
  // Fails if the bridge ran the runnable directly on the calling thread.
  EXPECT_TRUE(ranOn != std::this_thread::get_id());
  EXPECT_TRUE(currentActivity().isInstanceOf("android.content.Context"));
  // Two separate calls must give equal handles, so code may fetch the activity again instead of
  // keeping it.
  EXPECT_EQ(currentActivity(), currentActivity());
}

}  // namespace
}  // namespace tivrel::java
