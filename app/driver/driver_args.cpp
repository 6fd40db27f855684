// Reading command arguments: every reader takes the whole text or nothing.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>

#include "app/driver/driver_commands.h"

namespace tivrel::driver {

// Text of blanks alone returns early, since there is no first character to cut from. For " a b\n"
// the first and last kept positions are 1 and 3, giving three characters, "a b"; inner blanks
// stay.
std::string trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A leading plus sign or blank is refused, as are digits followed by anything else. A number
// beyond long long sets ec and gives none instead of a wrapped value.
std::optional<long long> readCount(const std::string& text, long long lo, long long hi) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> readSeconds(const std::string& text, double hi) {
  static const std::regex number(R"(\d+(\.\d*)?|\.\d+)");
  // The pattern runs before strtod because strtod alone would also take signs, exponents, "inf"
  // and "nan". It admits "2", "2." and ".5", and since no sign can pass, the lower bound of 0
  // needs no check.
  if (!std::regex_match(text, number)) return std::nullopt;
  double value = std::strtod(text.c_str(), nullptr);
  // A very long run of digits matches the pattern yet converts to infinity, which is refused here.
  if (!std::isfinite(value) || value > hi) return std::nullopt;
  return value;
}

std::optional<bool> readBool(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<UtcTime> readUtc(const std::string& text) {
  static const std::regex iso(
      R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:Z|\+00:00))");
  std::smatch m;
  if (!std::regex_match(text, m, iso)) return std::nullopt;
  // The groups hold only digits, at most four of them, so stoi can neither throw nor overflow.
  auto num = [&](int i) { return std::stoi(m[i].str()); };
  std::chrono::year_month_day date{std::chrono::year(num(1)), std::chrono::month(num(2)),
                                   std::chrono::day(num(3))};
  int hour = num(4), minute = num(5), second = num(6);
  // The pattern checks only the shape; this refuses impossible dates such as 2025-02-30, as well
  // as a leap second written as 60.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::string fraction = m[7].matched ? m[7].str() : "";
  // Brings the fraction to exactly three digits of milliseconds: "5" becomes "500", "123456" is
  // cut to "123" without rounding, and a missing fraction becomes "000".
  fraction.resize(3, '0');
  auto time = std::chrono::sys_days(date) + std::chrono::hours(hour) +
              std::chrono::minutes(minute) + std::chrono::seconds(second) +
              std::chrono::milliseconds(std::stoi(fraction));
  return std::chrono::time_point_cast<std::chrono::milliseconds>(time);
}

namespace {
// Searches depth first, a parent before its children. An inactive or destroyed object hides its
// whole subtree, even children that are active themselves, while one that accept turns down still
// has its children searched.
Object* searchTree(Object& o, const std::string& name,
                   const std::function<bool(const Object&)>& accept) {
  if (!o.activeSelf() || o.destroyed()) return nullptr;
  if (o.name() == name && (!accept || accept(o))) return &o;
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (Object* found = searchTree(*o.child(i), name, accept)) return found;
  }
  return nullptr;
}
}  // namespace

// Roots are tried in the engine's order, so with duplicate names a match deep under an earlier
// root wins over a later root itself.
Object* findActive(Engine& engine, const std::string& name,
                   const std::function<bool(const Object&)>& accept) {
  for (size_t i = 0; i < engine.rootCount(); ++i) {
    if (Object* found = searchTree(*engine.root(i), name, accept)) return found;
  }
  return nullptr;
}

}  // namespace tivrel::driver
