// The app's current activity on the desktop: the one window of the game, whose
// "runOnUiThread" hands runnables to the desktop's UI thread.
#include "platform/desktop/java_bridge/desktop_class.h"
#include "platform/desktop/java_bridge/ui_thread.h"

namespace tivrel::java {

namespace {
constexpr const char* kActivity = "android.app.Activity";

class DesktopActivity : public JavaInstance {
 public:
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
};
}  // namespace

JavaObject currentActivity() {
  static const auto activity = std::make_shared<DesktopActivity>();
  return JavaObject(activity);
}

}  // namespace tivrel::java
