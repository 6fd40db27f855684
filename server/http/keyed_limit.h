#pragma once
// A number of places per key (a client address, a player), or of bytes: whoever holds places
// gives them back by dropping them. Thread-safe; places may outlive the limit itself.
#include <cstddef>
#include <memory>
#include <string>

namespace tivrel::server::http {

class KeyedLimit {
 public:
  explicit KeyedLimit(std::size_t placesPerKey);
  /// `amount` of key's places, or null when fewer are free; they are free again when the last
  /// copy of the pointer goes.
  std::shared_ptr<void> take(const std::string& key, std::size_t amount = 1);
  /// How many places key holds now.
  std::size_t taken(const std::string& key) const;

  struct State;

 private:
  std::size_t placesPerKey_;
  std::shared_ptr<State> state_;
};

}  // namespace tivrel::server::http
