#pragma once
// Increments a client may send again safely. With an idempotency key an increment is applied
// at most once per caller and key: the caller's markers (the internal document
// "_increment_keys"/<uid>, which players never reach) are checked, and the marker of a new key
// written, in the same storage transaction as the increment itself. A replay answers as the
// first application did and changes nothing. Markers older than kIdempotencyKeyDays are
// purged whenever the caller records a new one.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "server/documents/document_access.h"

namespace tivrel::server {

/// The request header that carries the key.
inline constexpr const char* kIdempotencyKeyHeader = "Idempotency-Key";
/// How long a key is remembered, in days.
inline constexpr int kIdempotencyKeyDays = 30;
/// At most this many keys are remembered per caller (the oldest go first).
inline constexpr std::size_t kMaxIdempotencyKeys = 500;

/// 1 to 128 printable ASCII characters; otherwise why not (400).
std::optional<Refusal> checkIdempotencyKey(std::string_view key);

/// The status and JSON body an increment answers.
struct IncrementAnswer {
  int status = 200;
  Json body;
};

/// Applies request's increments (an Increment request, checked and allowed) once for this
/// caller and key: 200 "incremented"; a replay answers the same without applying; 404 when
/// the document is missing (nothing is recorded, so a later try may apply); 409 when the key
/// was used for another increment. Throws std::runtime_error when storage fails.
IncrementAnswer incrementOnce(Storage& storage, const std::string& uid, const std::string& key,
                              const DocumentRequest& request,
                              std::chrono::system_clock::time_point now);

}  // namespace tivrel::server
