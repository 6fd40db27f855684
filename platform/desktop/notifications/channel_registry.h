#pragma once
// The registered notification channels by id; safe from any thread.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/notifications.h"

namespace tivrel::desktop {

class ChannelRegistry {
 public:
  /// Adds the channel, or replaces the one registered under its id.
  void add(const NotificationChannel& channel);
  /// The channel registered under id, or none.
  std::optional<NotificationChannel> find(const std::string& id) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, NotificationChannel> channels_;
};

}  // namespace tivrel::desktop
