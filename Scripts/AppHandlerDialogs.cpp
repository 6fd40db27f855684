// The shell's talks with the player outside the game itself: the force-update check against
// the lowest usable version, and the native rating prompt.
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "platform/app_info.h"
#include "platform/java_bridge.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel {

/// A dialog button's listener, implementing the phone's click-listener interface; its action
/// runs on the game's main thread.
class AppHandler::OnClickListener : public java::JavaProxy {
 public:
  /// The action a click runs.
  std::function<void()> Callback;

  /// A listener that runs `callback` when its button is pressed.
  explicit OnClickListener(std::function<void()> callback)
      : JavaProxy("android.content.DialogInterface$OnClickListener"),
        Callback(std::move(callback)) {}

  /// The phone's call: runs the action; the dialog and the button id are not used.
  void onClick(const java::JavaObject&, std::int32_t) {
    if (Callback) mainthread::post(Callback);
  }

 protected:
  java::JavaValue invoke(const std::string& method, const java::JavaArgs& args) override {
    if (method != "onClick" || args.size() != 2) throw java::JavaError("unknown method: " + method);
    onClick(args[0].asObject(), args[1].asInt());
    return {};
  }
};

namespace {

using Version = std::array<std::int32_t, 3>;

const char* const kDateTimeFormat = "%x %X";  // the regional date and time, as strftime writes it
constexpr std::time_t kPromptInterval = 3 * 24 * 60 * 60;

// The app's version: the first three of its dot-separated parts, or 0.0.0 with fewer.
// Throws std::invalid_argument when one of those parts is not a decimal integer.
Version appVersion(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t dot = text.find('.', from);
    parts.push_back(text.substr(from, dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  Version version{0, 0, 0};
  if (parts.size() < 3) return version;
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t used = 0;
    version[i] = std::stoi(parts[i], &used);
    if (used != parts[i].size()) throw std::invalid_argument("version part \"" + parts[i] + "\"");
  }
  return version;
}

std::string joined(const Version& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

std::time_t nowSeconds() {
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::seconds>(utcNow()));
}

std::string localDateTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  return std::string(text, std::strftime(text, sizeof text, kDateTimeFormat, &local));
}

// The time a stored local date and time stands for; none when it does not parse.
std::optional<std::time_t> parseLocalDateTime(const std::string& text) {
  std::tm local{};
  const char* end = strptime(text.c_str(), kDateTimeFormat, &local);
  if (!end || *end != '\0') return std::nullopt;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  return when;
}

}  // namespace

Routine AppHandler::CheckForceUpdate(std::function<void()> noUpdateCallback) {
  log::info("[AppHandler] CheckForceUpdate started");
  if (!firebase) {
    log::warning("[AppHandler] Failed to get version from Firebase");
    co_return;
  }
  Result<Version> stored = co_await firebase->GetCurrentVersion();
  if (!stored.ok()) {
    log::error("[AppHandler] Version lookup failed: " + stored.error().message);
    co_return;
  }
  const Version db = stored.value();
  log::info("[AppHandler] Version received from Firebase: " + joined(db));
  Version app{};
  try {
    app = appVersion(appinfo::version());
  } catch (const std::exception& e) {
    log::error(std::string("[AppHandler] The app's version cannot be read: ") + e.what());
    co_return;
  }
  if (app < db) {
    log::info("[AppHandler] Force update dialog shown");
    ShowForceUpdateDialog();
  } else {
    log::info("[AppHandler] No force update needed");
    if (noUpdateCallback) noUpdateCallback();
  }
  co_await nextFrame();
}

void AppHandler::ShowForceUpdateDialog() {
  Object* popup = engine().findByName(names::NewVersionPopup);
  if (!popup) {
    log::error("[AppHandler] No \"NewVersionPopup\" in this scene");
    return;
  }
  PopupQueue::open(popup, PopupShows::Children);
}

void AppHandler::AskForRating() {
  if (preferences::has("lastAsked")) {
    const std::string lastAsked = preferences::getString("lastAsked");
    if (lastAsked == "false") return;
    if (auto when = parseLocalDateTime(lastAsked); when && nowSeconds() - *when <= kPromptInterval)
      return;
  }
  try {
    java::JavaObject activity = java::currentActivity(engine().services().dialog());
    activity.call(
        "runOnUiThread", {java::runnable([activity] {
          try {
            java::JavaObject builder =
                java::JavaClass::open("android.app.AlertDialog$Builder").create({activity});
            builder.call("setTitle", {"דרגו אותנו"});
            builder.call("setMessage", {"מקווים שאתם נהנים מהמשחק.\nעל מנת שנצליח להביא תכנים "
                                        "איכותיים, נשמח אם תדרגו אותנו בחנות!"});
            const auto listener = [](std::function<void()> action) {
              return java::JavaObject(std::make_shared<OnClickListener>(std::move(action)));
            };
            builder.call("setPositiveButton",
                         {"בטח!", listener([] { appinfo::openUrl(Functions::StoreLink()); })});
            builder.call("setNegativeButton", {"אל תשאלו אותי יותר", listener([] {
                                                 preferences::setString("lastAsked", "false");
                                               })});
            builder.call("setNeutralButton", {"יותר מאוחר", listener([] {})});
            java::JavaObject dialog = builder.call("create").asObject();
            dialog.call("show");
            builder.release();
            dialog.release();
          } catch (const java::JavaError& e) {
            mainthread::post([why = std::string(e.what())] {
              log::error("[AppHandler] Rating dialog failed: " + why);
            });
          }
        })});
  } catch (const java::JavaError& e) {
    log::error(std::string("[AppHandler] Rating dialog failed: ") + e.what());
    return;
  }
  preferences::setString("lastAsked", localDateTime(nowSeconds()));
}

}  // namespace tivrel
