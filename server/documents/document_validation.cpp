/*
 * Turns request bodies and names into checked values, stopping at the first problem with a Refusal
 * meant for the client. A body goes through parseBody first, for size, nesting and syntax, and
 * then through the check for its operation: checkFields, checkFieldUpdates or checkIncrements.
 * Ids, field names and text values share the rules of checkText. The update and increment checks
 * append to their output as they go, so a caller must discard that output when a refusal comes
 * back.
 */
#include "server/documents/document_validation.h"

#include <limits>
#include <regex>

#include "server/storage/field_paths.h"

namespace tivrel::server {

namespace {

// 2147483647, used as the bound in both directions, so amounts run from -2147483647 to 2147483647.
constexpr std::int64_t kMaxIncrement = std::numeric_limits<std::int32_t>::max();

Refusal badInput(std::string why) { return Refusal{400, std::move(why)}; }

// Whether the text is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool isUtf8(std::string_view text) {
  // The lead byte gives the sequence length and the first bits of the code, and each following
  // byte adds six. E2 82 AC starts with 0x2, becomes 0x82 and then 0x20AC.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    // Keeps the loop below from reading past the end when the text stops in the middle of a
    // sequence.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by sequence length; entries 0 and 1 only fill the places. C0 80 decodes to 0, below
    // the 0x80 that two bytes must reach, so this overlong form is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// Names and texts are kept as text by both back ends: NUL would end them early.
std::optional<Refusal> checkText(std::string_view text, std::string_view what) {
  if (text.find('\0') != std::string_view::npos)
    return badInput(std::string(what) + " must not contain NUL");
  if (!isUtf8(text)) return badInput(std::string(what) + " must be UTF-8");
  return std::nullopt;
}

// The fraction is optional with one to nine digits, and the closing Z is required, so a time with
// an offset such as +03:00 does not match.
bool isTimestampText(const std::string& text) {
  static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?Z)");
  return std::regex_match(text, pattern);
}

// A timestamp is the one map allowed a "$" key: {"$timestamp": "<UTC time>"}.
std::optional<Refusal> checkSpecialMap(const Json& map) {
  const auto stamp = map.find("$timestamp");
  // The size test refuses a timestamp mixed with other fields.
  if (map.size() == 1 && stamp != map.end()) {
    if (stamp->is_string() && isTimestampText(stamp->get<std::string>())) return std::nullopt;
    return badInput("a timestamp must be a UTC time such as 2026-12-22T21:00:00.000Z");
  }
  return badInput("field names must not start with '$'");
}

std::optional<Refusal> checkFieldName(const std::string& name) {
  if (name.empty()) return badInput("field names must not be empty");
  if (name.front() == '$') return badInput("field names must not start with '$'");
  return checkText(name, "field names");
}

// Walks a value recursively. The depth is the number of maps and lists around it, 0 for the
// document itself.
std::optional<Refusal> checkValue(const Json& value, int depth) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
      return std::nullopt;
    case Json::value_t::string:
      return checkText(value.get_ref<const std::string&>(), "texts");
    // The parser gives non-negative integers this type, so the upper bound is tested here.
    // 9223372036854775807 passes and one more is refused. Signed values already fit.
    case Json::value_t::number_unsigned:
      if (value.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return badInput("integers must fit in 64 signed bits");
      return std::nullopt;
    case Json::value_t::number_float:
      return badInput("doubles are not supported: use integers");
    case Json::value_t::array:
    case Json::value_t::object:
      break;
    default:
      return badInput("unsupported value type");
  }
  // Only maps and lists reach this line. A map at depth 19 is the 20th level and passes, one at
  // depth 20 is refused, while a plain value at depth 20 is still accepted.
  if (depth + 1 > kMaxDocumentDepth) return badInput("document nested deeper than 20 levels");
  if (value.is_array()) {
    for (const auto& element : value)
      if (auto refusal = checkValue(element, depth + 1)) return refusal;
    return std::nullopt;
  }
  for (const auto& [name, child] : value.items()) {
    // One "$" name hands the whole map to checkSpecialMap, whose answer is final for it.
    if (!name.empty() && name.front() == '$') return checkSpecialMap(value);
    if (auto refusal = checkFieldName(name)) return refusal;
    // A dot separates names in the paths of updates and increments, so a stored name holding one
    // could not be addressed.
    if (name.find('.') != std::string::npos)
      return badInput("field names must not contain '.': use nested maps");
    if (auto refusal = checkValue(child, depth + 1)) return refusal;
  }
  return std::nullopt;
}

// A dotted path's segments, refused when empty or holding a "$" name.
std::optional<Refusal> checkPath(const std::string& path, std::vector<std::string>& segments) {
  segments = splitFieldPath(path);
  // An empty result from the split is taken to mean that some name in the path is empty, as in
  // "a..b".
  if (segments.empty()) return badInput("field path '" + path + "' has an empty name");
  if (static_cast<int>(segments.size()) > kMaxDocumentDepth)
    return badInput("field path nested deeper than 20 levels");
  for (const auto& segment : segments)
    if (auto refusal = checkFieldName(segment)) return refusal;
  return std::nullopt;
}

std::optional<Refusal> checkMapOfPaths(const Json& map, std::string_view what) {
  if (!map.is_object()) return badInput(std::string(what) + " must be a map");
  if (map.empty()) return badInput(std::string(what) + " must not be empty");
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> checkId(std::string_view id, std::string_view what) {
  const std::string name(what);
  if (id.empty()) return badInput(name + " must not be empty");
  // Counts bytes, not characters, so names outside ASCII reach the limit with fewer characters.
  if (id.size() > kMaxIdBytes) return badInput(name + " must not be longer than 1500 bytes");
  if (id.find('/') != std::string_view::npos) return badInput(name + " must not contain '/'");
  if (id == "." || id == "..") return badInput(name + " must not be '.' or '..'");
  return checkText(id, name);
}

// A plain scan without parsing: {"a":[{"b":"]}"}]} gives 3, as the brackets inside the text are
// skipped. Brackets are not matched up, so the number means little for malformed text, which the
// parser refuses afterwards.
int jsonNestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

std::optional<Refusal> parseBody(const std::string& body, Json& parsed) {
  if (body.size() > kMaxDocumentBody) return Refusal{413, "body larger than 2 MiB"};
  // The body's own map and its "fields" map sit above the document's levels.
  if (jsonNestingDepth(body) > kMaxDocumentDepth + 1)
    return badInput("document nested deeper than 20 levels");
  // With exceptions switched off, malformed text comes back as a discarded value. Size and nesting
  // are tested beforehand, so an oversized or too deep body is never built in memory.
  parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded()) return badInput("malformed JSON");
  if (!parsed.is_object()) return badInput("the body must be a JSON map");
  return std::nullopt;
}

// Top-level names are checked separately because checkValue alone would accept {"$timestamp":
// "..."} as a whole document.
std::optional<Refusal> checkFields(const Json& fields) {
  if (!fields.is_object()) return badInput("\"fields\" must be a map");
  // A document is a map of fields, never a typed value such as a timestamp.
  for (const auto& [name, value] : fields.items())
    if (auto refusal = checkFieldName(name)) return refusal;
  if (auto refusal = checkValue(fields, 0)) return refusal;
  // Measured on the compact form, so whitespace in the request does not count towards the
  // document's size.
  if (fields.dump().size() > kMaxDocumentSize) return Refusal{413, "document larger than 1 MiB"};
  return std::nullopt;
}

std::optional<Refusal> checkFieldUpdates(const Json& fields, std::vector<FieldUpdate>& updates) {
  if (auto refusal = checkMapOfPaths(fields, "\"fields\"")) return refusal;
  if (fields.dump().size() > kMaxDocumentSize) return Refusal{413, "document larger than 1 MiB"};
  std::vector<std::string> segments;
  for (const auto& [path, value] : fields.items()) {
    if (auto refusal = checkPath(path, segments)) return refusal;
    // The path's names count as levels already used. Under "a.b" a value starts at depth 2, and
    // under a path of 20 names only a plain value fits, not a map or list.
    if (auto refusal = checkValue(value, static_cast<int>(segments.size()))) return refusal;
    updates.emplace_back(path, value);
  }
  return std::nullopt;
}

std::optional<Refusal> checkIncrements(const Json& increments,
                                       std::vector<FieldIncrement>& deltas) {
  if (auto refusal = checkMapOfPaths(increments, "\"increments\"")) return refusal;
  std::vector<std::string> segments;
  for (const auto& [path, amount] : increments.items()) {
    if (auto refusal = checkPath(path, segments)) return refusal;
    if (!amount.is_number_integer()) return badInput("increment amounts must be integers");
    // Signed and unsigned amounts are read as their own type, so a huge unsigned number is
    // compared before any conversion could turn it negative. 2147483648 is refused here.
    const bool fits = amount.is_number_unsigned()
                          ? amount.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxIncrement)
                          : amount.get<std::int64_t>() >= -kMaxIncrement &&
                                amount.get<std::int64_t>() <= kMaxIncrement;
    if (!fits) return badInput("increment amounts must fit in 32 signed bits");
    deltas.emplace_back(path, amount.get<std::int64_t>());
  }
  return std::nullopt;
}

// Only TooLarge becomes 413; any other reason answers 400.
Refusal refusalOf(const DocumentRefused& refused) {
  return Refusal{refused.reason == DocumentRefused::Reason::TooLarge ? 413 : 400, refused.what()};
}

}  // namespace tivrel::server
