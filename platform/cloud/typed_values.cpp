// Timestamps and field look-up of the database's typed encoding.
#include <chrono>
#include <cstdio>

#include "platform/database.h"

namespace tivrel::db {
namespace {
constexpr const char* kTimestampKey = "$timestamp";
}

// Walks one object level per key: "solo.wins" looks up "solo" in the fields, then "wins" inside
// it. A missing key, or a value on the way that is not an object, gives null. The result points
// into fields, so it is valid only while the document lives and stays unmodified.
const Value* Document::find(std::string_view path) const {
  const Value* at = &fields;
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    const std::string key(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (!at->is_object()) return nullptr;
    const auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
    if (dot == std::string_view::npos) return at;
    start = dot + 1;
  }
}

Value timestamp(UtcTime time) {
  using namespace std::chrono;
  // Rounding down rather than toward zero keeps the time of day non-negative before 1970: one
  // millisecond before the epoch becomes 1969-12-31 at 23:59:59.999.
  const auto day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  char text[32];
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return Value{{kTimestampKey, text}};
}

std::optional<UtcTime> readTimestamp(const Value& value) {
  using namespace std::chrono;
  // An object with further keys is an ordinary map, even if one of them is the timestamp key.
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto it = value.find(kTimestampKey);
  if (it == value.end() || !it->is_string()) return std::nullopt;
  const std::string& text = it->get_ref<const std::string&>();
  int y, mo, d, h, mi, s, ms;
  int consumed = 0;
  // The seven conversions succeed even when the final "Z" is missing; only then does %n stay
  // unreached and consumed remain 0, so both checks are needed.
  if (text.size() != 24 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &y, &mo, &d, &h, &mi, &s, &ms,
                  &consumed) != 7 ||
      consumed != 24)
    return std::nullopt;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                            day(static_cast<unsigned>(d))};
  // The numeric conversions accept a sign, hence the tests below zero; date.ok() turns down days
  // such as February 30.
  if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0)
    return std::nullopt;
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

}  // namespace tivrel::db
