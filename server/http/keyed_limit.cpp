#include "server/http/keyed_limit.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace tivrel::server::http {

struct KeyedLimit::State {
  mutable std::mutex mutex;
  std::unordered_map<std::string, std::size_t> taken;  // keys with no place taken are left out
};

KeyedLimit::KeyedLimit(std::size_t placesPerKey)
    : placesPerKey_(placesPerKey), state_(std::make_shared<State>()) {}

std::shared_ptr<void> KeyedLimit::take(const std::string& key, std::size_t amount) {
  {
    std::lock_guard lock(state_->mutex);
    std::size_t& count = state_->taken[key];
    if (amount > placesPerKey_ - std::min(count, placesPerKey_)) {
      if (count == 0) state_->taken.erase(key);
      return nullptr;
    }
    count += amount;
  }
  // The place is a token pointing at the shared state (never deleted) whose deleter gives the
  // place back.
  return std::shared_ptr<void>(state_.get(), [state = state_, key, amount](void*) {
    std::lock_guard lock(state->mutex);
    const auto found = state->taken.find(key);
    if (found != state->taken.end() && (found->second -= amount) == 0) state->taken.erase(found);
  });
}

std::size_t KeyedLimit::taken(const std::string& key) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->taken.find(key);
  return found == state_->taken.end() ? 0 : found->second;
}

}  // namespace tivrel::server::http
