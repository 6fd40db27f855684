/*
 * Holds no copy in memory: each call reads the whole record from the preference store, and a
 * change edits one user's entry and writes everything back.
 */
#include "Scripts/KeptByUser.h"

#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel {

nlohmann::json KeptByUser::all() const {
  if (!preferences::has(key_)) return nlohmann::json::object();
  // With exceptions off, broken text parses to a discarded value, which is not an object and so
  // reaches the warning.
  auto all = nlohmann::json::parse(preferences::getString(key_), nullptr, false);
  if (all.is_object()) return all;
  log::warning(std::string("[FirebaseHandler] The kept ") + what_ +
               " cannot be read; dropping them");
  return nlohmann::json::object();
}

// An empty record removes the key; invalid UTF-8 is replaced, where the default dump would throw.
void KeptByUser::store(const nlohmann::json& all) const {
  if (all.empty())
    preferences::remove(key_);
  else
    preferences::setString(key_,
                           all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> KeptByUser::get(const std::string& userId) const {
  const nlohmann::json kept = all();
  const auto it = kept.find(userId);
  if (it == kept.end()) return std::nullopt;
  return *it;
}

void KeptByUser::put(const std::string& userId, nlohmann::json value) const {
  nlohmann::json kept = all();
  kept[userId] = std::move(value);
  store(kept);
}

void KeptByUser::erase(const std::string& userId) const {
  nlohmann::json kept = all();
  if (kept.erase(userId)) store(kept);
}

}  // namespace tivrel
