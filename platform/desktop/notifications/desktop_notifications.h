#pragma once
// Local notifications on the desktop: shown through the session's notification service
// (libnotify over D-Bus). Without a service (no session bus, no notification daemon) a
// notification is dropped and one log line says so, until showing works again.
#include <mutex>
#include <string>

#include "platform/desktop/notifications/channel_registry.h"
#include "platform/notifications.h"

namespace tivrel::desktop {

class DesktopNotifications : public Notifications {
 public:
  /// Notifications shown under this application name.
  explicit DesktopNotifications(std::string appName);

  /// Registers a channel; its importance sets the urgency of its notifications.
  void registerChannel(const NotificationChannel& channel) override;
  /// Sends the notification to the notification service; a channel of importance None shows
  /// nothing.
  void show(const Notification& notification) override;

 private:
  void reportUnavailable(const std::string& reason);

  std::string appName_;
  ChannelRegistry channels_;
  std::mutex sending_;
  bool unavailableLogged_ = false;
};

}  // namespace tivrel::desktop
