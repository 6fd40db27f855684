/*
 * Copies each channel and notification under the mutex, then forwards it with the mutex released,
 * so a slow next implementation does not block readers and one that calls back into the recorder
 * does not deadlock. Readers get copies.
 */
#include "platform/desktop/notifications/notification_recorder.h"

namespace tivrel::desktop {

NotificationRecorder::NotificationRecorder(Notifications& next) : next_(next) {}

void NotificationRecorder::registerChannel(const NotificationChannel& channel) {
  {
    std::lock_guard lock(mutex_);
    channels_.push_back(channel);
  }
  next_.registerChannel(channel);
}

void NotificationRecorder::show(const Notification& notification) {
  {
    std::lock_guard lock(mutex_);
    shown_.push_back(notification);
  }
  next_.show(notification);
}

std::vector<NotificationChannel> NotificationRecorder::channels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

std::vector<Notification> NotificationRecorder::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

}  // namespace tivrel::desktop
