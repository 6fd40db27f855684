#include "platform/desktop/notifications/notify_library.h"

#include <dlfcn.h>

#include <optional>

namespace tivrel::desktop {
namespace {

// The library's file name for its stable ABI.
constexpr const char* kLibraryName = "libnotify.so.4";

struct Loaded {
  std::optional<NotifyLibrary> library;
  std::string whyNot;
};

// Looks one function up into target; false when missing.
template <typename Function>
bool bind(void* handle, const char* name, Function& target) {
  target = reinterpret_cast<Function>(dlsym(handle, name));
  return target != nullptr;
}

Loaded load() {
  Loaded loaded;
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    loaded.whyNot = error ? error : std::string("cannot load ") + kLibraryName;
    return loaded;
  }
  // The GLib functions come from the libraries libnotify itself depends on.
  NotifyLibrary library{};
  const bool complete = bind(handle, "notify_is_initted", library.isInitted) &&
                        bind(handle, "notify_init", library.init) &&
                        bind(handle, "notify_notification_new", library.newNotification) &&
                        bind(handle, "notify_notification_set_urgency", library.setUrgency) &&
                        bind(handle, "notify_notification_set_category", library.setCategory) &&
                        bind(handle, "notify_notification_show", library.show) &&
                        bind(handle, "g_object_unref", library.objectUnref) &&
                        bind(handle, "g_error_free", library.errorFree);
  if (!complete) {
    loaded.whyNot = std::string(kLibraryName) + " lacks a function the game uses";
    dlclose(handle);
    return loaded;
  }
  // The handle stays open for the rest of the run: the library keeps its D-Bus connection.
  loaded.library = library;
  return loaded;
}

}  // namespace

const NotifyLibrary* notifyLibrary(std::string& whyNot) {
  static const Loaded loaded = load();
  whyNot = loaded.whyNot;
  return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace tivrel::desktop
