/*
 * Keeps channels in a map behind a mutex, so registering and looking up may happen on different
 * threads.
 */
#include "platform/desktop/notifications/channel_registry.h"

namespace tivrel::desktop {

void ChannelRegistry::add(const NotificationChannel& channel) {
  std::lock_guard lock(mutex_);
  channels_[channel.id] = channel;
}

std::optional<NotificationChannel> ChannelRegistry::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  const auto found = channels_.find(id);
  if (found == channels_.end()) return std::nullopt;
  // Returns a copy, which stays valid if the channel is replaced later.
  return found->second;
}

}  // namespace tivrel::desktop
