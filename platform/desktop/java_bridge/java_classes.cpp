// The Java classes the desktop provides, opened by name.
#include <functional>
#include <map>

#include "platform/desktop/java_bridge/alert_dialog.h"
#include "platform/desktop/java_bridge/screenshot_sharer.h"

namespace tivrel::java {

namespace {
using Factory = std::function<std::shared_ptr<JavaClass::Definition>()>;

// Built on the first call and shared from then on. A new desktop class becomes available by adding
// its Java name and factory here; the name must match exactly.
const std::map<std::string, Factory>& desktopClasses() {
  static const std::map<std::string, Factory> classes = {
      {"android.app.AlertDialog$Builder", desktop::alertDialogBuilderClass},
      {"android.content.DialogInterface", desktop::dialogInterfaceClass},
      {"com.lumetra.screenshotsharelibrary.ScreenshotSharer", desktop::screenshotSharerClass},
  };
  return classes;
}
}  // namespace

JavaClass JavaClass::open(const std::string& name) {
  auto found = desktopClasses().find(name);
  if (found == desktopClasses().end()) throw JavaError("unknown class: " + name);
  // Runs the factory on every open, so two handles opened under one name hold separate
  // definitions.
  return JavaClass(name, found->second());
}

}  // namespace tivrel::java
