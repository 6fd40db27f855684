/*
 * Shows notifications through a notification library obtained at run time. Channels are registered
 * first, and show looks up the channel to decide whether and how urgently to display. A missing
 * library or service is logged once per outage and the notification is dropped.
 */
#include "platform/desktop/notifications/desktop_notifications.h"

#include <utility>

#include "platform/desktop/notifications/notify_library.h"
#include "platform/log.h"

namespace tivrel::desktop {
namespace {

// "Critical" notifications never expire by themselves, which no channel here asks for; high
// importance therefore shows as normal urgency.
NotifyUrgency urgencyOf(NotificationImportance importance) {
  // Relies on the order of the enum's values: Low and anything below it become low urgency.
  return importance <= NotificationImportance::Low ? NOTIFY_URGENCY_LOW : NOTIFY_URGENCY_NORMAL;
}

// The text of a GError, which the caller no longer needs afterwards.
std::string takeMessage(const NotifyLibrary& notify, GError* error) {
  std::string message = error && error->message ? error->message : "unknown reason";
  if (error) notify.errorFree(error);
  return message;
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::string appName) : appName_(std::move(appName)) {}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
  channels_.add(channel);
}

void DesktopNotifications::show(const Notification& notification) {
  const auto channel = channels_.find(notification.channelId);
  if (!channel) {
    log::warning("Notification channel \"" + notification.channelId +
                 "\" is not registered; the notification is not shown");
    return;
  }
  // A channel without importance is muted, so this returns without a log line.
  if (channel->importance == NotificationImportance::None) return;

  // Held to the end, so that library calls and unavailableLogged_ are used by one thread at a
  // time.
  std::lock_guard lock(sending_);
  std::string whyNot;
  const NotifyLibrary* notify = notifyLibrary(whyNot);
  if (!notify) {
    reportUnavailable("the notification library is missing: " + whyNot);
    return;
  }
  // Started on first need; after a failure the next notification tries again.
  if (!notify->isInitted() && !notify->init(appName_.c_str())) {
    reportUnavailable("the notification library could not start");
    return;
  }
  NotifyNotification* shown =
      notify->newNotification(notification.title.c_str(), notification.body.c_str(), nullptr);
  notify->setUrgency(shown, urgencyOf(channel->importance));
  notify->setCategory(shown, channel->id.c_str());
  GError* error = nullptr;
  if (notify->show(shown, &error)) {
    // A success re-arms the warning, so a later outage is logged again.
    unavailableLogged_ = false;
  } else {
    reportUnavailable(takeMessage(*notify, error));
  }
  // Releases our reference whether or not showing succeeded.
  notify->objectUnref(shown);
}

void DesktopNotifications::reportUnavailable(const std::string& reason) {
  // Expects the caller to hold sending_, as show does.
  if (unavailableLogged_) return;
  unavailableLogged_ = true;
  log::warning("No desktop notification service (" + reason + "); notifications are not shown");
}

}  // namespace tivrel::desktop
