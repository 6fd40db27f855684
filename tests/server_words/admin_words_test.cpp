/*
 * Runs the schedule and set-version admin commands as functions against temporary storage and
 * judges them by exit code, captured output and what was stored. In these tests 0 means success, 2
 * means refused arguments, and 1 means an import whose file is missing or has bad lines. Refused
 * commands are also checked for having written nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/admin.h"
#include "server/words/game_day.h"
#include "server/words/word_schedule.h"
#include "words_fixture.h"

namespace tivrel::server {
namespace {

using namespace std::chrono;
using ::testing::HasSubstr;

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class AdminWordsTest : public ::testing::Test {
 protected:
  // Captures both streams around one command. Each capture has to be ended by its Get call before
  // the next begins, because GoogleTest allows one capture per stream at a time.
  template <typename Command>
  Outcome run(Command command, const AdminArgs& args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = command(*storage, args);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {code, out, ::testing::internal::GetCapturedStderr()};
  }
  Outcome schedule(const AdminArgs& args) { return run(adminSchedule, args); }
  Outcome setVersion(const AdminArgs& args) { return run(adminSetVersion, args); }

  // Declared before storage because storage is opened from it; in reverse order of destruction,
  // the storage closes before the folder goes.
  testing::TempFolder folder;
  std::unique_ptr<Storage> storage = testing::openTestStorage(folder);
};

// The same day as the "2027-02-03" used in the command arguments.
const sys_days kDay{year{2027} / 2 / 3};

TEST_F(AdminWordsTest, ScheduleSetWritesTheDaysEntry) {
  const auto outcome = schedule({"set", "2027-02-03", "שולחן", "ציפור"});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(scheduledPair(*storage, kDay), (WordPair{"שולחן", "ציפור"}));
  EXPECT_THAT(schedule({"show", "2027-02-03"}).out, HasSubstr("2027-02-03 שולחן ציפור"));
}

// The text in why serves twice: it must appear in the command's error output, and it labels the
// case when the exit code is wrong.
struct BadSet {
  AdminArgs args;
  const char* why;
};

TEST_F(AdminWordsTest, ScheduleSetRefusesBadInputAndWritesNothing) {
  // Each entry breaks one rule. 2027-02-30 has the right shape but is no real day, and "שולחנ"
  // ends in an ordinary nun where the final form ן belongs.
  const BadSet cases[] = {
      {{"set", "2027-02-30", "שולחן", "ציפור"}, "not a yyyy-MM-dd date"},
      {{"set", "03/02/2027", "שולחן", "ציפור"}, "not a yyyy-MM-dd date"},
      {{"set", "2027-02-03", "שלום", "ציפור"}, "solo word has 4 letters"},
      {{"set", "2027-02-03", "שולחן", "ציפור!"}, "ad word not Hebrew letters"},
      {{"set", "2027-02-03", "שולחנ", "ציפור"}, "final form"},
      {{"set", "2027-02-03", "שולחן", "שולחן"}, "the same"},
      {{"set", "2027-02-03", "שולחן"}, "takes DATE SOLO AD"},
  };
  for (const auto& c : cases) {
    const auto outcome = schedule(c.args);
    EXPECT_EQ(outcome.code, 2) << c.why;
    EXPECT_THAT(outcome.err, HasSubstr(c.why));
  }
  // One lookup is enough, since every case with a valid date uses this day.
  EXPECT_FALSE(storage->get(kScheduleCollection, "2027-02-03"));
}

TEST_F(AdminWordsTest, ScheduleSetForTodayAlsoReplacesTodaysWords) {
  const auto before = gameDay(system_clock::now());
  const auto outcome = schedule({"set", scheduleDateString(before), "מחברת", "גבינה"});
  // The command reads the current day for itself, so a day change between the two readings would
  // make the expectations meaningless; the test is skipped then.
  if (gameDay(system_clock::now()) != before) GTEST_SKIP() << "the day changed meanwhile";
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(testing::todaysWord(*storage, "solo"), "מחברת");
  EXPECT_EQ(testing::todaysWord(*storage, "ad"), "גבינה");
}

TEST_F(AdminWordsTest, ScheduleImportWritesEveryLine) {
  // The empty line must be passed over without being counted, and the trailing carriage return
  // must not become part of the last word.
  const auto path =
      folder.write("schedule.txt", {"2027-02-03 שולחן ציפור", "", "2027-02-04 מחברת גבינה\r"});
  const auto outcome = schedule({"import", path});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("imported 2 entries"));
  EXPECT_EQ(scheduledPair(*storage, kDay), (WordPair{"שולחן", "ציפור"}));
  EXPECT_EQ(scheduledPair(*storage, kDay + days{1}), (WordPair{"מחברת", "גבינה"}));
}

TEST_F(AdminWordsTest, ScheduleImportReportsEachBadLineAndImportsNothing) {
  const auto path = folder.write(
      "schedule.txt", {"2027-02-03 שולחן ציפור", "2027-02-31 מחברת גבינה", "2027-02-05 מחברת",
                       "2027-02-03 תלמיד חולצה", "2027-02-06 תלמיד חולצה"});
  const auto outcome = schedule({"import", path});
  EXPECT_EQ(outcome.code, 1);
  for (const char* line : {"line 2:", "line 3:", "line 4:"})
    EXPECT_THAT(outcome.err, HasSubstr(line));
  EXPECT_THAT(outcome.err, ::testing::Not(HasSubstr("line 1:")));
  EXPECT_THAT(outcome.err, ::testing::Not(HasSubstr("line 5:")));
  // The good lines must be absent too: an import is all or nothing.
  EXPECT_FALSE(storage->get(kScheduleCollection, "2027-02-03"));
  EXPECT_FALSE(storage->get(kScheduleCollection, "2027-02-06"));
  EXPECT_EQ(schedule({"import", folder.file("missing.txt")}).code, 1);
}

TEST_F(AdminWordsTest, ScheduleShowWithoutDateListsTodayAndTheWeekAhead) {
  // Only the solo word is stored, so the listing has to show both a present word and a missing
  // one.
  storage->put("todays_words", "solo", Json{{"word", "תלמיד"}});
  const auto outcome = schedule({"show"});
  EXPECT_EQ(outcome.code, 0);
  EXPECT_THAT(outcome.out, HasSubstr("todays_words/solo: תלמיד"));
  EXPECT_THAT(outcome.out, HasSubstr("todays_words/ad: (none)"));
  // Two lines for today's words plus eight for the schedule: today and the seven days after it.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 2 + 8);
  EXPECT_THAT(schedule({"show", "2027-02-09"}).out, HasSubstr("2027-02-09 (no entry"));
}

TEST_F(AdminWordsTest, SetVersionWritesTheLowestAllowedVersion) {
  const auto outcome = setVersion({"1", "4", "0"});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  // The three arguments are stored in order as the numbers x, y and z.
  EXPECT_EQ(storage->get("settings", "currentVersion"), (Json{{"x", 1}, {"y", 4}, {"z", 0}}));
}

TEST_F(AdminWordsTest, SetVersionRefusesAnythingButThreeNonNegativeIntegers) {
  // Covers too few and too many arguments, a negative, a fraction, a letter, an empty text and
  // 99999999999, which does not fit in 32 bits.
  const AdminArgs cases[] = {{"1", "4"},          {"1", "-4", "0"},          {"1", "4.5", "0"},
                             {"x", "0", "0"},     {"1", "0", "99999999999"}, {"1", "", "0"},
                             {"1", "2", "3", "4"}};
  for (const auto& args : cases)
    EXPECT_EQ(setVersion(args).code, 2) << ::testing::PrintToString(args);
  EXPECT_FALSE(storage->get("settings", "currentVersion"));
}

TEST_F(AdminWordsTest, HelpExplainsEachCommand) {
  const auto scheduleHelp = schedule({"--help"});
  EXPECT_EQ(scheduleHelp.code, 0);
  for (const char* usage : {"schedule set DATE SOLO AD", "schedule import FILE", "schedule show"}) {
    EXPECT_THAT(scheduleHelp.out, HasSubstr(usage));
  }
  // Help also works after a subcommand, where "--help" stands in place of the date and words.
  EXPECT_THAT(schedule({"set", "--help"}).out, HasSubstr("schedule set DATE SOLO AD"));
  const auto versionHelp = setVersion({"--help"});
  EXPECT_EQ(versionHelp.code, 0);
  EXPECT_THAT(versionHelp.out, HasSubstr("set-version X Y Z"));
  // An unknown subcommand and a missing one are both refused with the code for bad arguments,
  // unlike a request for help, which succeeds.
  EXPECT_EQ(schedule({"frobnicate"}).code, 2);
  EXPECT_EQ(schedule({}).code, 2);
}

}  // namespace
}  // namespace tivrel::server
