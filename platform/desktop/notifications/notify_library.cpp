/*
 * Resolves libnotify's functions once per run and hands out one shared table, or the reason there
 * is none.
 */
#include "platform/desktop/notifications/notify_library.h"

#include "platform/desktop/shared_library/shared_library.h"

namespace tivrel::desktop {
namespace {

// The GLib functions come from the libraries libnotify itself depends on.
bool bindAll(const SharedLibrary& notify, NotifyLibrary& f) {
  // Stops at the first missing name; LoadedFunctions then keeps no table, so callers get a full
  // set or null.
  return notify.bind("notify_is_initted", f.isInitted) && notify.bind("notify_init", f.init) &&
         notify.bind("notify_notification_new", f.newNotification) &&
         notify.bind("notify_notification_set_urgency", f.setUrgency) &&
         notify.bind("notify_notification_set_category", f.setCategory) &&
         notify.bind("notify_notification_show", f.show) &&
         notify.bind("g_object_unref", f.objectUnref) && notify.bind("g_error_free", f.errorFree);
}

}  // namespace

const NotifyLibrary* notifyLibrary(std::string& whyNot) {
  // A function-local static is initialised once even under concurrent first calls.
  static const LoadedFunctions<NotifyLibrary> loaded("libnotify.so.4", bindAll);
  return loaded.get(whyNot);
}

}  // namespace tivrel::desktop
