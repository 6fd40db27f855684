// Admin commands for the daily words and the minimum app version; they work on the storage
// directly. Output goes to standard output, problems to standard error.
#include <chrono>
#include <iostream>
#include <limits>

#include "server/admin.h"
#include "server/words/game_day.h"
#include "server/words/word_schedule.h"

namespace tivrel::server {
namespace {

constexpr int kOk = 0;
// The arguments were well formed, but the storage threw or the schedule file had errors.
constexpr int kFailed = 1;
// The command line itself was wrong; usageError returns this after printing the reason and the
// help.
constexpr int kUsage = 2;
// Days that `schedule show` lists without a date: today and the week after.
constexpr int kShownDays = 8;

constexpr const char* kScheduleHelp =
    "usage: tivrel-server schedule set DATE SOLO AD\n"
    "       tivrel-server schedule import FILE\n"
    "       tivrel-server schedule show [DATE]\n"
    "\n"
    "Names the words of a day ahead of time; a day without an entry draws its words from the\n"
    "curated word list. DATE is yyyy-MM-dd (the game's day, which begins at 21:00 UTC the day\n"
    "before). SOLO and AD are different words of five Hebrew letters with final forms only at\n"
    "the end. An entry for today also replaces today's words at once.\n"
    "  set     writes one day's entry\n"
    "  import  writes every line \"yyyy-MM-dd solo ad\" of FILE; nothing when any line is bad\n"
    "  show    prints the entry of DATE, or of today and the next 7 days, and today's words\n";

constexpr const char* kSetVersionHelp =
    "usage: tivrel-server set-version X Y Z\n"
    "\n"
    "Sets the lowest app version that may still play (\"settings\"/\"currentVersion\"); older\n"
    "apps are asked to update. X, Y and Z are non-negative integers.\n";

// Looks at every argument, so "schedule set --help" prints the help before the subcommand is
// examined or the storage is used.
bool wantsHelp(const AdminArgs& args) {
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

int usageError(const std::string& why, const char* help) {
  std::cerr << why << "\n\n" << help;
  return kUsage;
}

// Reads the clock anew on each call, so two calls around 21:00 UTC can give different days.
std::chrono::sys_days today() { return gameDay(std::chrono::system_clock::now()); }

// Writes a day's entry; today's words change with it when the day is today.
void setEntry(Storage& storage, const ScheduleEntry& entry) {
  putScheduledPair(storage, entry.day, entry.pair);
  // A running service looks up the schedule only when it has not yet handled the day, so an entry
  // for today would not reach the players through the schedule alone. Entries for other days wait
  // for their own day.
  if (entry.day == today()) writeTodaysWords(storage, entry.pair);
}

int scheduleSet(Storage& storage, const AdminArgs& args) {
  // args[0] is the subcommand itself, so DATE, SOLO and AD make four.
  if (args.size() != 4) return usageError("schedule set takes DATE SOLO AD", kScheduleHelp);
  const auto day = parseScheduleDate(args[1]);
  if (!day) return usageError("\"" + args[1] + "\" is not a yyyy-MM-dd date", kScheduleHelp);
  const WordPair pair{args[2], args[3]};
  // An empty problem text means that the pair is acceptable. Date and words are both checked
  // before setEntry, so a usage error leaves the storage as it was.
  if (const auto problem = wordPairProblem(pair); !problem.empty()) {
    return usageError(problem, kScheduleHelp);
  }
  setEntry(storage, {*day, pair});
  std::cout << args[1] << " " << pair.solo << " " << pair.ad << "\n";
  return kOk;
}

int scheduleImport(Storage& storage, const AdminArgs& args) {
  if (args.size() != 2) return usageError("schedule import takes FILE", kScheduleHelp);
  const auto file = readScheduleFile(args[1]);
  // This check has to stay ahead of the writing loop: the whole file is read first, and a single
  // bad line then keeps the good ones out too.
  if (!file.errors.empty()) {
    for (const auto& error : file.errors) std::cerr << args[1] << ": " << error << "\n";
    std::cerr << "nothing imported\n";
    return kFailed;
  }
  for (const auto& entry : file.entries) setEntry(storage, entry);
  std::cout << "imported " << file.entries.size() << " entries\n";
  return kOk;
}

void printEntry(Storage& storage, std::chrono::sys_days day) {
  std::cout << scheduleDateString(day) << " ";
  if (const auto pair = scheduledPair(storage, day)) {
    std::cout << pair->solo << " " << pair->ad << "\n";
  } else {
    std::cout << "(no entry: drawn from the word list)\n";
  }
}

void printTodaysWord(Storage& storage, const char* game) {
  const auto document = storage.get("todays_words", game);
  std::cout << "todays_words/" << game << ": ";
  // A missing document, a missing field and a field that is not a string all print "(none)"; the
  // type test comes first because get<std::string>() throws on another type.
  if (document && document->contains("word") && (*document)["word"].is_string()) {
    std::cout << (*document)["word"].get<std::string>() << "\n";
  } else {
    std::cout << "(none)\n";
  }
}

int scheduleShow(Storage& storage, const AdminArgs& args) {
  if (args.size() > 2) return usageError("schedule show takes at most DATE", kScheduleHelp);
  // With a DATE only that day's entry is printed; the words now in play are left out.
  if (args.size() == 2) {
    const auto day = parseScheduleDate(args[1]);
    if (!day) return usageError("\"" + args[1] + "\" is not a yyyy-MM-dd date", kScheduleHelp);
    printEntry(storage, *day);
    return kOk;
  }
  printTodaysWord(storage, "solo");
  printTodaysWord(storage, "ad");
  // Starts at 0, so today comes first and the last line is seven days ahead.
  for (int ahead = 0; ahead < kShownDays; ++ahead) {
    printEntry(storage, today() + std::chrono::days{ahead});
  }
  return kOk;
}

// A version number: digits only, within a 32-bit integer.
std::optional<int> versionNumber(const std::string& text) {
  // The largest 32-bit integer, 2147483647, has ten digits. Stopping at ten keeps the sum below
  // well within long long, so "9999999999" is added up without overflow and then refused by the
  // limit check. Leading zeros are accepted: "007" gives 7.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

int adminSchedule(Storage& storage, const AdminArgs& args) {
  if (wantsHelp(args)) {
    std::cout << kScheduleHelp;
    return kOk;
  }
  if (args.empty()) return usageError("schedule needs set, import or show", kScheduleHelp);
  // The subcommands let storage exceptions through; they are caught here once and become a message
  // and kFailed.
  try {
    if (args[0] == "set") return scheduleSet(storage, args);
    if (args[0] == "import") return scheduleImport(storage, args);
    if (args[0] == "show") return scheduleShow(storage, args);
  } catch (const std::exception& error) {
    std::cerr << "storage failed: " << error.what() << "\n";
    return kFailed;
  }
  // Reached only when no subcommand matched, since each branch above returns or throws.
  return usageError("unknown schedule command \"" + args[0] + "\"", kScheduleHelp);
}

int adminSetVersion(Storage& storage, const AdminArgs& args) {
  if (wantsHelp(args)) {
    std::cout << kSetVersionHelp;
    return kOk;
  }
  if (args.size() != 3) return usageError("set-version takes X Y Z", kSetVersionHelp);
  const auto x = versionNumber(args[0]), y = versionNumber(args[1]), z = versionNumber(args[2]);
  // These test whether a number was read, not its value, so 0 is accepted.
  if (!x || !y || !z) {
    return usageError("X, Y and Z must be non-negative integers", kSetVersionHelp);
  }
  try {
    // The three numbers go into one document with a single put, and the success line is printed
    // only once that has returned.
    storage.put("settings", "currentVersion", Json{{"x", *x}, {"y", *y}, {"z", *z}});
  } catch (const std::exception& error) {
    std::cerr << "storage failed: " << error.what() << "\n";
    return kFailed;
  }
  std::cout << "currentVersion " << *x << "." << *y << "." << *z << "\n";
  return kOk;
}

}  // namespace tivrel::server
