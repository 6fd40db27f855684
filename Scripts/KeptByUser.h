#pragma once
// One JSON value per user id, kept in the preference store under one key: what the device
// holds for a user until the service has it (unsent saves, uncounted statistic steps).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tivrel {

class KeptByUser {
 public:
  /// The record under preference `key`; `what` names it in the log ("unsent games").
  KeptByUser(const char* key, const char* what) : key_(key), what_(what) {}

  /// The value kept for userId, or none.
  std::optional<nlohmann::json> get(const std::string& userId) const;
  /// Keeps value for userId, replacing what was kept.
  void put(const std::string& userId, nlohmann::json value) const;
  /// Drops what is kept for userId; nothing is written when there was none.
  void erase(const std::string& userId) const;

 private:
  /// All users' values; an unreadable record is logged and read as empty.
  nlohmann::json all() const;
  void store(const nlohmann::json& all) const;

  const char* key_;
  const char* what_;
};

}  // namespace tivrel
