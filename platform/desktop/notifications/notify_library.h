#pragma once
// libnotify, loaded when the first notification is shown rather than at start: most runs show
// none, and the library brings a dozen of its own (GLib, GdkPixbuf, image codecs).
#include <libnotify/notify.h>

#include <string>

namespace tivrel::desktop {

/// The few functions the notifications use.
struct NotifyLibrary {
  decltype(&notify_is_initted) isInitted;
  decltype(&notify_init) init;
  decltype(&notify_notification_new) newNotification;
  decltype(&notify_notification_set_urgency) setUrgency;
  decltype(&notify_notification_set_category) setCategory;
  decltype(&notify_notification_show) show;
  decltype(&g_object_unref) objectUnref;
  decltype(&g_error_free) errorFree;
};

/// The library, loaded on the first call; null (with the reason in whyNot) when it or one of
/// its functions is missing. Later calls answer the same without trying again.
const NotifyLibrary* notifyLibrary(std::string& whyNot);

}  // namespace tivrel::desktop
