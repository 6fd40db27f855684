#pragma once
// Dotted field paths ("solo.wins.regular") and how updates and increments apply them to a
// document. Both storage back ends follow these rules: missing or non-map parents become
// maps, and a counter that is missing or not an integer starts at 0.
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
/// Adds delta to the integer at the path (0 when missing or not an integer; saturating).
void addToFieldPath(Json& document, const std::vector<std::string>& path, std::int64_t delta);

}  // namespace tivrel::server
