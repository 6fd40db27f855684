#pragma once
// The hosted document database: documents by collection and id, holding typed fields.
// Values are JSON in the service's typed encoding: strings, integers, booleans, null, maps and
// lists are plain JSON; a timestamp is {"$timestamp": "2026-12-22T21:00:00.000Z"} (UTC,
// milliseconds). Every operation's task resumes on the main thread and fails with the
// service's or the transport's reason.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/task.h"
#include "platform/time.h"

namespace tivrel::db {

/// A field value in the typed encoding.
using Value = nlohmann::json;

/// A document as read: whether it exists, and its fields (an object; empty when missing).
struct Document {
  bool exists = false;
  Value fields = Value::object();

  /// The value at a field name or dotted path ("solo.wins.regular"); null when absent.
  const Value* find(std::string_view path) const;
};

/// The typed value of a point in time (milliseconds kept).
Value timestamp(UtcTime time);
/// The point in time a timestamp value holds; none when the value is not a timestamp.
std::optional<UtcTime> readTimestamp(const Value& value);

class Database {
 public:
  virtual ~Database() = default;
  /// Reads a document; a missing one is not an error (exists is false).
  virtual Task<Document> get(const std::string& collection, const std::string& id) = 0;
  /// Writes the whole document, replacing what was there.
  virtual Task<void> set(const std::string& collection, const std::string& id, Value fields) = 0;
  /// Sets the given named or dotted keys of an existing document; fails when it is missing.
  virtual Task<void> update(const std::string& collection, const std::string& id, Value fields) = 0;
  /// Adds delta to the counter at a dotted path atomically (a missing counter starts at 0);
  /// fails when the document is missing. With an idempotency key (1 to 128 printable ASCII
  /// characters) the service applies the increment at most once per user and key, so it may be
  /// sent again after a lost answer.
  virtual Task<void> increment(const std::string& collection, const std::string& id,
                               std::string path, std::int64_t delta,
                               std::optional<std::string> idempotencyKey = std::nullopt) = 0;
  /// Writes the document only when it is absent; true when it was created, false when it
  /// already existed (then nothing changed).
  virtual Task<bool> createIfAbsent(const std::string& collection, const std::string& id,
                                    Value fields) = 0;
};

}  // namespace tivrel::db
