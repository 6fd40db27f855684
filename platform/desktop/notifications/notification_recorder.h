#pragma once
// Passes notifications on to another implementation and keeps a copy of every channel
// registered and every notification shown through it, so tests can see what the game showed.
#include <mutex>
#include <vector>

#include "platform/notifications.h"

namespace tivrel::desktop {

class NotificationRecorder : public Notifications {
 public:
  /// Records and forwards to next, which must outlive the recorder.
  explicit NotificationRecorder(Notifications& next);

  /// Records the channel and registers it with the next implementation.
  void registerChannel(const NotificationChannel& channel) override;
  /// Records the notification and shows it through the next implementation.
  void show(const Notification& notification) override;

  /// Every channel registered so far, in order.
  std::vector<NotificationChannel> channels() const;
  /// Every notification shown so far, in order.
  std::vector<Notification> shown() const;

 private:
  Notifications& next_;
  mutable std::mutex mutex_;
  std::vector<NotificationChannel> channels_;
  std::vector<Notification> shown_;
};

}  // namespace tivrel::desktop
