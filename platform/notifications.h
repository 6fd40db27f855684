#pragma once
// Local notifications: a notification with a title and a body, shown at once on a channel that
// was registered first. A platform without a notification service logs that and shows nothing;
// the caller never sees a failure. Safe to call from any thread.
#include <string>

namespace tivrel {

/// How insistently a channel's notifications are presented, on the scale none 0 to high 4.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

/// A channel that notifications are shown on.
struct NotificationChannel {
  /// The id notifications name their channel by.
  std::string id;
  /// The name the user sees for the channel.
  std::string name;
  /// What the channel's notifications are about, for the user.
  std::string description;
  /// How insistently its notifications are presented.
  NotificationImportance importance = NotificationImportance::Default;
};

/// One notification to show now.
struct Notification {
  std::string title;
  std::string body;
  /// The id of a registered channel.
  std::string channelId;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  /// Registers a channel; registering an id again replaces its properties and is harmless.
  virtual void registerChannel(const NotificationChannel& channel) = 0;
  /// Shows the notification at once on its channel; one on an unknown channel is logged and
  /// not shown.
  virtual void show(const Notification& notification) = 0;
};

}  // namespace tivrel
