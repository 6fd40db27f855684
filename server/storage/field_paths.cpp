#include "server/storage/field_paths.h"

#include <limits>

namespace tivrel::server {

std::vector<std::string> splitFieldPath(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string_view segment = path.substr(start, dot - start);
    if (segment.empty()) return {};
    segments.emplace_back(segment);
    if (dot == std::string_view::npos) return segments;
    start = dot + 1;
  }
}

namespace {
// The map that holds the path's last segment, made where missing.
Json& parentOf(Json& document, const std::vector<std::string>& path) {
  Json* node = &document;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    Json& child = (*node)[path[i]];
    if (!child.is_object()) child = Json::object();
    node = &child;
  }
  return *node;
}
}  // namespace

void setFieldPath(Json& document, const std::vector<std::string>& path, Json value) {
  if (!document.is_object()) document = Json::object();
  parentOf(document, path)[path.back()] = std::move(value);
}

void addToFieldPath(Json& document, const std::vector<std::string>& path, std::int64_t delta) {
  if (!document.is_object()) document = Json::object();
  Json& counter = parentOf(document, path)[path.back()];
  const std::int64_t current = counter.is_number_integer() ? counter.get<std::int64_t>() : 0;
  std::int64_t sum = 0;
  if (__builtin_add_overflow(current, delta, &sum))
    sum = delta > 0 ? std::numeric_limits<std::int64_t>::max()
                    : std::numeric_limits<std::int64_t>::min();
  counter = sum;
}

}  // namespace tivrel::server
