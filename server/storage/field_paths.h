#pragma once
// Dotted field paths ("solo.wins.regular") and how updates and increments apply them to a
// document. Both storage back ends change documents with these functions: missing or non-map
// parents become maps, a counter that is missing or not an integer starts at 0, and the
// document that results is checked against the size limit before it is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::server {

/// The segments of a dotted path; empty when the path or any segment is empty.
std::vector<std::string> splitFieldPath(std::string_view path);
/// Sets the value at the path, creating parents as maps.
void setFieldPath(Json& document, const std::vector<std::string>& path, Json value);
/// Adds delta to the integer at the path (0 when missing or not an integer); throws
/// DocumentRefused when the sum does not fit in 64 signed bits.
void addToFieldPath(Json& document, const std::vector<std::string>& path, std::int64_t delta);
/// Sets every dotted field of the update.
void applyUpdates(Json& document, const std::vector<FieldUpdate>& fields);
/// Adds every increment; throws DocumentRefused on an overflow.
void applyIncrements(Json& document, const std::vector<FieldIncrement>& deltas);
/// The document's JSON text as storage keeps it; throws DocumentRefused when it is larger
/// than kMaxDocumentSize.
std::string storedDocumentText(const Json& document);

}  // namespace tivrel::server
