#include "Scripts/Functions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "Scripts/AppHandler.h"
#include "Scripts/SceneNames.h"
#include "Scripts/SoundHandler.h"
#include "platform/app_info.h"
#include "platform/crypto.h"
#include "platform/log.h"

namespace tivrel {
namespace {

constexpr std::chrono::hours dayStringOffset{3};

bool isHexWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An unsigned 32-bit hexadecimal number with optional white space around it.
std::uint32_t parseHex32(std::string_view text) {
  while (!text.empty() && isHexWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isHexWhiteSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) throw std::invalid_argument("Colour text is not a hexadecimal number.");
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) throw std::invalid_argument("Colour text is not a hexadecimal number.");
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) throw std::out_of_range("Colour number does not fit in 32 bits.");
  }
  return static_cast<std::uint32_t>(value);
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// A calendar date written exactly as "dd/MM/yyyy", or none.
std::optional<std::chrono::year_month_day> parseDayString(std::string_view text) {
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!isAsciiDigit(text[i])) return std::nullopt;
  }
  const std::chrono::year_month_day date{
      std::chrono::year{digitsValue(text.substr(6, 4))},
      std::chrono::month{static_cast<unsigned>(digitsValue(text.substr(3, 2)))},
      std::chrono::day{static_cast<unsigned>(digitsValue(text.substr(0, 2)))}};
  if (!date.ok() || date.year() == std::chrono::year{0}) return std::nullopt;
  return date;
}

// The height in pixels of the screen strip above the safe area.
float topInset() {
  const screen::SafeArea area = screen::safeArea();
  return static_cast<float>(screen::height()) - (area.height + area.y);
}

// Depth first in child order, inactive objects included; `parent` itself is not tested.
template <class Matches>
Object* findDescendant(const Object& parent, const Matches& matches) {
  for (Object* child : parent.children()) {
    if (matches(*child)) return child;
    if (Object* found = findDescendant(*child, matches)) return found;
  }
  return nullptr;
}

// As findDescendant, warning for every object whose descendants hold no match.
Object* findTaggedDescendant(const Object& parent, std::string_view tag) {
  for (Object* child : parent.children()) {
    if (child->tag() == tag) return child;
    if (Object* found = findTaggedDescendant(*child, tag)) return found;
  }
  log::warning("No child tagged \"" + std::string(tag) + "\" found in \"" + parent.name() + "\"");
  return nullptr;
}

void logMissingParent(std::string_view what) {
  log::error("Parent object is missing: cannot look for the child " + std::string(what));
}

void playEffect(Engine& engine, const std::string& effect, float volume) {
  Object* player = engine.findByName(names::SoundHandler);
  SoundsHandler* sounds = player ? player->getComponent<SoundsHandler>() : nullptr;
  if (!sounds) {
    log::warning("No effects player named \"SoundHandler\" to play \"" + effect + "\"");
    return;
  }
  sounds->PlayOnce(effect, volume);
}

std::string padded(unsigned value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

Color Functions::HexToColor(std::string_view hex) {
  std::string text(hex);
  if (text.size() == 9 && text.front() == '#') {
    text.erase(0, 1);
  } else if (text.size() == 7 && text.front() == '#') {
    text.erase(0, 1);
    text += "FF";
  }
  const std::uint32_t value = parseHex32(text);
  const auto channel = [value](int shift) {
    return static_cast<float>((value >> shift) & 0xFFu) / 255.0f;
  };
  return Color{channel(24), channel(16), channel(8), channel(0)};
}

bool Functions::IsEnglishLettersOnly(std::string_view input) {
  return std::all_of(input.begin(), input.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string Functions::ReverseIfEnglishLettersOnly(std::string_view input) {
  // Only ASCII letters are reversed, so reversing bytes reverses characters.
  if (!IsEnglishLettersOnly(input)) return std::string(input);
  return std::string(input.rbegin(), input.rend());
}

std::string Functions::GetCurrentFormattedDate(std::string_view format) {
  return GetCurrentFormattedDate(format, utcNow());
}

double Functions::SecondsUntilNextDate(UtcTime now) {
  const auto shifted = now + dayStringOffset;
  const auto next = std::chrono::floor<std::chrono::days>(shifted) + std::chrono::days(1);
  return std::chrono::duration<double>(next - shifted).count();
}

double Functions::SecondsUntilNextMinute(UtcTime now) {
  const auto next = std::chrono::floor<std::chrono::minutes>(now) + std::chrono::minutes(1);
  return std::chrono::duration<double>(next - now).count();
}

std::string Functions::GetCurrentFormattedDate(std::string_view format, UtcTime now) {
  const std::chrono::year_month_day date{
      std::chrono::floor<std::chrono::days>(now + dayStringOffset)};
  const auto day = static_cast<unsigned>(date.day());
  const auto month = static_cast<unsigned>(date.month());
  const auto year = static_cast<unsigned>(static_cast<int>(date.year()));
  std::string text;
  for (std::size_t i = 0; i < format.size();) {
    const std::string_view rest = format.substr(i);
    if (rest.starts_with("yyyy")) {
      text += padded(year, 4);
      i += 4;
    } else if (rest.starts_with("dd")) {
      text += padded(day, 2);
      i += 2;
    } else if (rest.starts_with("MM")) {
      text += padded(month, 2);
      i += 2;
    } else if (rest.front() == 'd') {
      text += std::to_string(day);
      ++i;
    } else if (rest.front() == 'M') {
      text += std::to_string(month);
      ++i;
    } else {
      text += rest.front();
      ++i;
    }
  }
  return text;
}

std::int32_t Functions::CalculateDaysBetweenDates(std::string_view date1, std::string_view date2) {
  if (!parseDayString(date1))
    throw std::invalid_argument("Invalid format for date1. Expected format: dd/MM/yyyy");
  const auto days = DaysFromTo(date1, date2);
  if (!days) throw std::invalid_argument("Invalid format for date2. Expected format: dd/MM/yyyy");
  return *days < 0 ? -*days : *days;
}

std::optional<std::int32_t> Functions::DaysFromTo(std::string_view from, std::string_view to) {
  const auto first = parseDayString(from);
  const auto second = parseDayString(to);
  if (!first || !second) return std::nullopt;
  return static_cast<std::int32_t>(
      (std::chrono::sys_days{*second} - std::chrono::sys_days{*first}).count());
}

Routine Functions::AdjustForSafeArea(Ref<VerticalLayout> layoutGroup, int additionalSpaceFromTop,
                                     bool addAdditionalSpaceFromTop) {
  co_await endOfFrame();
  const float inset = topInset();
  if (!layoutGroup) co_return;
  const float extra = CalculateAdditionalTopPadding(inset, *layoutGroup);
  Padding padding = layoutGroup->padding();
  // The default rounding mode sends halves to the even neighbour.
  padding.top += static_cast<int>(std::nearbyint(extra)) +
                 (addAdditionalSpaceFromTop ? additionalSpaceFromTop : 0);
  layoutGroup->setPadding(padding);
  rebuildLayoutNow(layoutGroup->object());
}

float Functions::CalculateAdditionalTopPadding(float safeAreaTop,
                                               const VerticalLayout& layoutGroup) {
  const Object& group = layoutGroup.object();
  if (group.childCount() == 0) return safeAreaTop;
  // Every object carries a rectangle, so the first child always has a set height.
  return safeAreaTop + 0.5f * group.child(0)->rect().sizeDelta().y;
}

Routine Functions::adjustObjectGroupSafeArea(Ref<Object> Container) {
  co_await endOfFrame();
  const float inset = topInset();
  if (!Container) co_return;
  Container->rect().setOffsetMax({0, -inset});
  rebuildLayoutNow(*Container);
}

Object* Functions::FindChildByName(Object* parent, std::string_view name) {
  if (!parent) {
    logMissingParent("named \"" + std::string(name) + "\"");
    return nullptr;
  }
  return findDescendant(*parent, [name](const Object& o) { return o.name() == name; });
}

Object* Functions::FindChildWithTag(Object* parent, std::string_view tag) {
  if (!parent) {
    logMissingParent("tagged \"" + std::string(tag) + "\"");
    return nullptr;
  }
  return findTaggedDescendant(*parent, tag);
}

Object* Functions::GetChildWithName(Object* obj, std::string_view name) {
  if (!obj) {
    logMissingParent("named \"" + std::string(name) + "\"");
    return nullptr;
  }
  if (obj->name() == name) return obj;
  return findDescendant(*obj, [name](const Object& o) { return o.name() == name; });
}

void Functions::LogMissing(std::string_view owner, const std::string& what) {
  std::string line("[");
  line.append(owner).append("] Missing from the scene: ").append(what);
  log::warning(line);
}

std::string Functions::StoreLink() { return "market://details?id=" + appinfo::identifier(); }

void Functions::toggleAllChildrenOfTag(Engine& engine, std::string_view tag, bool value) {
  Object* tagged = engine.findWithTag(tag);
  if (!tagged) {
    log::warning("No active object tagged \"" + std::string(tag) + "\" to show or hide");
    return;
  }
  toggleAllChildrenOfObject(tagged, value);
}

void Functions::toggleAllChildrenOfObject(Object* object, bool value) {
  if (!object) {
    log::warning("No object given to show or hide its children");
    return;
  }
  for (Object* child : object->children()) child->setActive(value);
}

AppHandler* Functions::getAppHandler(Engine& engine) {
  Object* shell = engine.findByName(names::AppHandler);
  return shell ? shell->getComponent<AppHandler>() : nullptr;
}

void Functions::playPop(Engine& engine, float volume) { playEffect(engine, "pop", volume); }
void Functions::playTing(Engine& engine, float volume) { playEffect(engine, "ting", volume); }
void Functions::playWin(Engine& engine, float volume) { playEffect(engine, "win", volume); }
void Functions::playLose(Engine& engine, float volume) { playEffect(engine, "lose", volume); }

bool Functions::isUsernameValid(std::string_view username) {
  const std::size_t length = crypto::utf16Length(username);
  if (length < 2 || length > 10) return false;
  return crypto::matchesCharacterClass(username, {{U'\u05D0', U'\u05EA'}, {U'0', U'9'}});
}

}  // namespace tivrel
