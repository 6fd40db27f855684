#pragma once
// Checks of what a document route receives: ids, bodies and typed values. Each check answers
// why the input is refused (status and reason), or nothing when it is acceptable.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::server {

/// Why a request is refused: its HTTP status and a reason for the JSON error.
struct Refusal {
  int status = 400;
  std::string why;
};

inline constexpr std::size_t kMaxDocumentBody = 2 * 1024 * 1024;  ///< request body limit
inline constexpr int kMaxDocumentDepth = 20;                      ///< maps and lists inside maps
inline constexpr std::size_t kMaxIdBytes = 1500;                  ///< collection and id length

/// Refuses empty, overlong, "/"-holding, "." and ".." collection names and ids, and those
/// holding NUL or bytes that are not UTF-8.
std::optional<Refusal> checkId(std::string_view id, std::string_view what);
/// Depth of the deepest nesting of maps and lists in a JSON text (strings skipped).
int jsonNestingDepth(std::string_view text);
/// Parses a body that must be a JSON object no deeper than the limit allows.
std::optional<Refusal> parseBody(const std::string& body, Json& parsed);
/// A whole document: a map of typed values within the size and depth limits.
std::optional<Refusal> checkFields(const Json& fields);
/// Dotted paths to typed values, as an update sets them.
std::optional<Refusal> checkFieldUpdates(const Json& fields, std::vector<FieldUpdate>& updates);
/// Dotted paths to integer amounts, as an increment adds them.
std::optional<Refusal> checkIncrements(const Json& increments, std::vector<FieldIncrement>& deltas);
/// The answer to a write that storage refused (413 too large, 400 a counter overflow).
Refusal refusalOf(const DocumentRefused& refused);

}  // namespace tivrel::server
