/*
 * Splits dotted paths into segments and edits JSON documents in place, either setting a value or
 * adding to a 64-bit counter. The list functions split each path and pass it to the single-field
 * functions, which share one walk down through the parent maps. Entries apply in list order, so a
 * later one sees what an earlier one wrote, and a throw part way leaves the earlier changes in the
 * document.
 */
#include "server/storage/field_paths.h"

namespace tivrel::server {

std::vector<std::string> splitFieldPath(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    // Without another dot the count runs past the end and substr clips it. For "a.b" the segments
    // start at 0 and 2; for "a." the second start equals the size, giving an empty segment that
    // rejects the whole path.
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
    // A missing child arrives here as null. A scalar or array in the way is replaced and its value
    // lost: setting a.b to 1 in {"a":5} gives {"a":{"b":1}}.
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
  // The sum goes to a local first, so a refused increment leaves an existing counter at its old
  // value.
  if (__builtin_add_overflow(current, delta, &sum))
    throw DocumentRefused(DocumentRefused::Reason::CounterOverflow,
                          "a counter would go beyond 64 signed bits");
  counter = sum;
}

void applyUpdates(Json& document, const std::vector<FieldUpdate>& fields) {
  for (const auto& [path, value] : fields) setFieldPath(document, splitFieldPath(path), value);
}

void applyIncrements(Json& document, const std::vector<FieldIncrement>& deltas) {
  for (const auto& [path, delta] : deltas) addToFieldPath(document, splitFieldPath(path), delta);
}

std::string storedDocumentText(const Json& document) {
  std::string text = document.dump();
  if (text.size() > kMaxDocumentSize)
    throw DocumentRefused(DocumentRefused::Reason::TooLarge, "document larger than 1 MiB");
  return text;
}

}  // namespace tivrel::server
