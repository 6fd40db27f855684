#pragma once
// The game's static helpers: colour texts, names shown on right-to-left labels, day strings
// and the number of days between two of them, the safe-area padding routines, searches of
// the object tree by name and tag, and one call per sound effect.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/engine/geometry.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace tivrel {

class AppHandler;

class Functions {
 public:
  /// The colour of "#RRGGBB", "#RRGGBBAA" or a bare hexadecimal RRGGBBAA number (white space
  /// around it allowed). Throws std::invalid_argument when the text is not hexadecimal and
  /// std::out_of_range when it does not fit in 32 bits.
  static Color HexToColor(std::string_view hex);

  /// `input` reversed when it is made of Latin letters only, else `input` unchanged, so that a
  /// Latin name reads left to right on a right-to-left label.
  static std::string ReverseIfEnglishLettersOnly(std::string_view input);

  /// Today's day string (UTC+3 all year) in `format`: "dd"/"d" day, "MM"/"M" month, "yyyy" year,
  /// every other character as it stands.
  static std::string GetCurrentFormattedDate(std::string_view format);
  /// The day string of the UTC time `now` in `format`.
  static std::string GetCurrentFormattedDate(std::string_view format, UtcTime now);
  /// Seconds from now until the date above next changes.
  static double SecondsUntilNextDate(UtcTime now);
  /// Seconds from now until the next whole minute of UTC, which is the next minute of Israel's
  /// clock too (its offset is whole hours): an hours-and-minutes countdown's next change.
  static double SecondsUntilNextMinute(UtcTime now);

  /// Whole days between two "dd/MM/yyyy" strings, never negative. Throws
  /// std::invalid_argument naming the first argument that is not such a date.
  static std::int32_t CalculateDaysBetweenDates(std::string_view date1, std::string_view date2);
  /// Days from the "dd/MM/yyyy" day `from` to the day `to`: positive when `to` is later,
  /// negative when it is earlier; none when either is not such a date.
  static std::optional<std::int32_t> DaysFromTo(std::string_view from, std::string_view to);

  /// True when the name is 2 to 10 UTF-16 code units long and made only of the Hebrew letters
  /// alef to tav (final forms included) and the digits 0 to 9.
  static bool isUsernameValid(std::string_view username);

  /// Stepped routine: at the end of the frame adds the top inset, half the first child's set
  /// height and, when `addAdditionalSpaceFromTop`, `additionalSpaceFromTop` to the group's top
  /// padding, then lays the group out. Each run adds again.
  static Routine AdjustForSafeArea(Ref<VerticalLayout> layoutGroup, int additionalSpaceFromTop,
                                   bool addAdditionalSpaceFromTop);
  /// Stepped routine: at the end of the frame lowers the container's top edge by the top inset
  /// (its upper-right corner offset becomes (0, -inset)), then lays it out.
  static Routine adjustObjectGroupSafeArea(Ref<Object> Container);

  /// The first descendant of `parent` named `name` (depth first, inactive ones included), or
  /// null; `parent` itself is not tested. A missing parent is logged as an error.
  static Object* FindChildByName(Object* parent, std::string_view name);
  /// The first descendant of `parent` tagged `tag`, found like FindChildByName. Every object
  /// whose descendants hold no match is logged as a warning naming the tag and that object.
  static Object* FindChildWithTag(Object* parent, std::string_view tag);
  /// `obj` itself when it is named `name`, else its first descendant so named, or null.
  static Object* GetChildWithName(Object* obj, std::string_view name);
  /// Shows (`value` true) or hides every direct child of the engine's first active object
  /// tagged `tag`.
  static void toggleAllChildrenOfTag(Engine& engine, std::string_view tag, bool value);
  /// Logs that a screen's scene lacks `what`: "[owner] Missing from the scene: what"; the
  /// screen goes on without it.
  static void LogMissing(std::string_view owner, const std::string& what);
  /// The store's deep link to this app: "market://details?id=" + the app identifier.
  static std::string StoreLink();
  /// Shows or hides every direct child of `object`; `object` itself is left as it is.
  static void toggleAllChildrenOfObject(Object* object, bool value);
  /// The `AppHandler` on the engine's active object named "AppHandler", or null.
  static AppHandler* getAppHandler(Engine& engine);

  /// Plays the click effect "pop" on the engine's effects player named "SoundHandler".
  static void playPop(Engine& engine, float volume);
  /// Plays the letter-colouring effect "ting".
  static void playTing(Engine& engine, float volume);
  /// Plays the win effect "win".
  static void playWin(Engine& engine, float volume);
  /// Plays the lose effect "lose".
  static void playLose(Engine& engine, float volume);

 private:
  /// The extra top padding for a group: `safeAreaTop` plus half the height set on its first
  /// child, or `safeAreaTop` alone when it has no children.
  static float CalculateAdditionalTopPadding(float safeAreaTop, const VerticalLayout& layoutGroup);

  /// True when every character is a Latin letter A-Z or a-z (the empty text included).
  static bool IsEnglishLettersOnly(std::string_view input);
};

}  // namespace tivrel
