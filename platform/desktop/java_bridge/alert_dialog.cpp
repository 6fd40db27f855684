/*
 * Builds alert dialogs from collected settings and brings the player's answer back to a listener.
 * A builder, made with the dialog its context shows through, gathers texts and buttons in a
 * DialogContent, and "create" copies that content into an AlertDialog. From there control moves
 * between threads: "show" posts the opening to the UI thread, the native dialog answers through a
 * task, and the answer is posted to the UI thread again, where the matching listener is called.
 * Button ids tie the steps together, since the id sent out with a label is the one looked up when
 * the answer returns.
 */
#include "platform/desktop/java_bridge/alert_dialog.h"

#include <map>
#include <string>

#include "platform/desktop/java_bridge/activity.h"
#include "platform/desktop/java_bridge/desktop_class.h"
#include "platform/desktop/java_bridge/ui_thread.h"
#include "platform/log.h"
#include "platform/native_dialog.h"

namespace tivrel::java::desktop {

namespace {
constexpr const char* kBuilder = "android.app.AlertDialog$Builder";
constexpr const char* kDialog = "android.app.AlertDialog";
constexpr const char* kDialogInterface = "android.content.DialogInterface";
constexpr const char* kListener = "android.content.DialogInterface$OnClickListener";

// The phone's button ids, as onClick receives them.
constexpr int kPositive = -1;
constexpr int kNegative = -2;
constexpr int kNeutral = -3;

// What a builder collects and a dialog shows: texts, buttons by id with their listeners,
// and the dialog that shows them (its context's).
struct DialogContent {
  // Shared, not copied, when the content is copied, so dialogs created by the same builder show
  // through the same object.
  std::shared_ptr<nativedialog::Dialog> shownBy;
  std::string title;
  std::string message;
  bool cancelable = true;
  // Keyed by button id, so setting the same button twice keeps the later label and listener. A
  // listener may be a null object.
  std::map<int, std::pair<std::string, JavaObject>> buttons;

  // The buttons in the order the phone lays them out: neutral, negative, positive.
  nativedialog::Request request() const {
    // The button list starts empty and is filled below from the ids that were set.
    nativedialog::Request r{title, message, {}, cancelable};
    // Walks the ids in layout order and skips those not set: with only a positive and a neutral
    // button, the request carries -3 and then -1.
    for (int id : {kNeutral, kNegative, kPositive}) {
      auto b = buttons.find(id);
      if (b != buttons.end()) r.buttons.push_back({b->second.first, id});
    }
    return r;
  }
};

class AlertDialog : public JavaInstance, public std::enable_shared_from_this<AlertDialog> {
 public:
  // Owns its copy of the content, so setters called on the builder afterwards do not change this
  // dialog.
  explicit AlertDialog(DialogContent content) : content_(std::move(content)) {}
  std::string className() const override { return kDialog; }
  bool isInstanceOf(const std::string& name) const override {
    return name == kDialog || name == kDialogInterface;
  }

  JavaValue call(const std::string& method, const JavaArgs& args) override {
    if (method != "show") unknownMethod(kDialog, method);
    expectArgs(std::string(kDialog) + ".show", args, {});
    // Checked before anything is posted, so a call from another thread fails in the caller instead
    // of in the log of the UI thread.
    if (!isUiThread())
      throw JavaError(std::string(kDialog) + ".show must be called on the UI thread");
    // Like the phone, show returns at once; the dialog opens on a later turn of the UI
    // thread, and the chosen button's listener runs there once the player has answered.
    postToUiThread([self = shared_from_this()] { self->open(); });
    return {};
  }

 private:
  void open() {
    auto self = shared_from_this();
    // The continuation holds self, which keeps the dialog and its listeners alive until the answer
    // arrives, even if the caller has dropped its handle.
    content_.shownBy->show(content_.request()).then([self](const auto& answer) {
      // A failed task counts as no answer, the same as a dialog closed without a button.
      const nativedialog::Answer chosen = answer.ok() ? answer.value() : std::nullopt;
      // Posted instead of called directly, so the listener runs on the UI thread whichever thread
      // completes the task.
      postToUiThread([self, chosen] { self->clicked(chosen); });
    });
  }

  void clicked(nativedialog::Answer chosen) {
    if (!chosen) {
      log::info("[AlertDialog] Dismissed without a button");
      return;
    }
    auto button = content_.buttons.find(*chosen);
    if (button == content_.buttons.end()) {
      log::warning("[AlertDialog] The dialog answered an unknown button id " +
                   std::to_string(*chosen));
      return;
    }
    const JavaObject& listener = button->second.second;
    // A button without a listener just closes the dialog; calling through the null handle would
    // throw. The listener receives this dialog and the id, for example -1 for the positive button.
    if (listener) listener.call("onClick", {JavaObject(shared_from_this()), *chosen});
  }

  DialogContent content_;
};

class Builder : public JavaInstance, public std::enable_shared_from_this<Builder> {
 public:
  explicit Builder(std::shared_ptr<nativedialog::Dialog> shownBy) {
    content_.shownBy = std::move(shownBy);
  }
  std::string className() const override { return kBuilder; }

  // Setters fall through to the final return, which hands back this same builder so that calls can
  // be chained; only "create" returns something else.
  JavaValue call(const std::string& method, const JavaArgs& args) override {
    const std::string where = std::string(kBuilder) + "." + method;
    using K = JavaValue::Kind;
    if (method == "setTitle" || method == "setMessage") {
      expectArgs(where, args, {K::String});
      (method == "setTitle" ? content_.title : content_.message) = args[0].asString();
    } else if (auto id = buttonId(method)) {
      expectArgs(where, args, {K::String, K::Object});
      // Null is allowed here, for a button that does nothing but close the dialog.
      expectInstance(where, args[1], kListener, true);
      content_.buttons[*id] = {args[0].asString(), args[1].asObject()};
    } else if (method == "setCancelable") {
      expectArgs(where, args, {K::Bool});
      content_.cancelable = args[0].asBool();
    } else if (method == "create") {
      expectArgs(where, args, {});
      // Passes content_ by copy, so one builder can create several independent dialogs.
      return JavaObject(std::make_shared<AlertDialog>(content_));
    } else {
      unknownMethod(kBuilder, method);
    }
    return JavaObject(shared_from_this());
  }

 private:
  // Maps a setter's name to its button id; none lets "call" go on to the remaining method names.
  static std::optional<int> buttonId(const std::string& method) {
    if (method == "setPositiveButton") return kPositive;
    if (method == "setNegativeButton") return kNegative;
    if (method == "setNeutralButton") return kNeutral;
    return std::nullopt;
  }

  DialogContent content_;
};

class BuilderClass : public DesktopClass {
 public:
  BuilderClass() : DesktopClass(kBuilder) {}
  std::shared_ptr<JavaInstance> create(const JavaArgs& args) override {
    const std::string where = std::string(kBuilder) + ".<init>";
    expectArgs(where, args, {JavaValue::Kind::Object});
    // expectArgs lets null pass as an Object, so this check is what refuses a null context.
    expectInstance(where, args[0], "android.content.Context", false);
    return std::make_shared<Builder>(dialogOf(args[0].asObject()));
  }
};

class DialogInterfaceClass : public DesktopClass {
 public:
  DialogInterfaceClass() : DesktopClass(kDialogInterface) {}
  JavaValue getStatic(const std::string& field) override {
    if (field == "BUTTON_POSITIVE") return kPositive;
    if (field == "BUTTON_NEGATIVE") return kNegative;
    if (field == "BUTTON_NEUTRAL") return kNeutral;
    // The base class throws the JavaError for any other field.
    return DesktopClass::getStatic(field);
  }
};
}  // namespace

std::shared_ptr<JavaClass::Definition> alertDialogBuilderClass() {
  return std::make_shared<BuilderClass>();
}

std::shared_ptr<JavaClass::Definition> dialogInterfaceClass() {
  return std::make_shared<DialogInterfaceClass>();
}

}  // namespace tivrel::java::desktop
