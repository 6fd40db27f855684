// The app's current activity on the desktop: the one window of the game, whose
// "runOnUiThread" hands runnables to the desktop's UI thread and whose alert dialogs show
// through the dialog it was given.
#include "platform/desktop/java_bridge/activity.h"

#include "platform/desktop/java_bridge/desktop_class.h"
#include "platform/desktop/java_bridge/ui_thread.h"
#include "platform/native_dialog.h"

namespace tivrel::java {

namespace {
constexpr const char* kActivity = "android.app.Activity";

class DesktopActivity : public JavaInstance {
 public:
  explicit DesktopActivity(std::shared_ptr<nativedialog::Dialog> dialog)
      : dialog_(std::move(dialog)) {}
  const std::shared_ptr<nativedialog::Dialog>& dialog() const { return dialog_; }

  std::string className() const override { return kActivity; }
  bool isInstanceOf(const std::string& name) const override {
    return name == kActivity || name == "android.content.Context";
  }
  JavaValue call(const std::string& method, const JavaArgs& args) override {
    if (method != "runOnUiThread") desktop::unknownMethod(kActivity, method);
    const std::string where = std::string(kActivity) + ".runOnUiThread";
    desktop::expectArgs(where, args, {JavaValue::Kind::Object});
    desktop::expectInstance(where, args[0], "java.lang.Runnable", false);
    JavaObject task = args[0].asObject();
    desktop::postToUiThread([task] { task.call("run"); });
    return {};
  }

 private:
  std::shared_ptr<nativedialog::Dialog> dialog_;  // null: the platform's own
};
}  // namespace

JavaObject currentActivity() {
  static const auto activity = std::make_shared<DesktopActivity>(nullptr);
  return JavaObject(activity);
}

JavaObject currentActivity(std::shared_ptr<nativedialog::Dialog> dialog) {
  if (!dialog) return currentActivity();
  return JavaObject(std::make_shared<DesktopActivity>(std::move(dialog)));
}

namespace desktop {

std::shared_ptr<nativedialog::Dialog> dialogOf(const JavaObject& context) {
  const auto* activity = dynamic_cast<const DesktopActivity*>(context.instance().get());
  if (activity && activity->dialog()) return activity->dialog();
  return nativedialog::platformDialog();
}

}  // namespace desktop

}  // namespace tivrel::java
