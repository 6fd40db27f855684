#pragma once
// The browser's local storage (kept across visits, per origin) as bytes by key. Each set is one
// storage call: it replaces the value whole or, when the browser refuses it (storage full,
// storage off in a private window), leaves the old value as it was.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivrel::web::storage {

/// The value stored under key; none when there is none or storage cannot be read.
std::optional<std::string> get(const std::string& key);
/// Stores value under key; false (and the browser's reason in the log) when refused.
bool set(const std::string& key, std::string_view value);
/// Removes the key (nothing when absent).
void remove(const std::string& key);
/// Every stored key that starts with prefix.
std::vector<std::string> keysWithPrefix(const std::string& prefix);

}  // namespace tivrel::web::storage
