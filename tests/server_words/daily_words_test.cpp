/*
 * Runs DailyWords against real SQLite storage in a temporary folder, with a clock that the test
 * moves by hand. Each test sets the time, calls tick() directly or start(), then reads the stored
 * solo and ad words back. Expected pairs come from drawWordPair over the same small list, so these
 * tests check which day is chosen and when it is written, not how words are drawn. A true tick()
 * goes with newly written words, a false one with storage left as it was.
 */
#include "server/words/daily_words.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "server/words/word_list.h"
#include "server/words/word_schedule.h"
#include "words_fixture.h"

namespace tivrel::server {
namespace {

using namespace std::chrono;
using testing::todaysWord;

sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days{year{y} / m / d} + hours{hh} + minutes{mm} + seconds{ss};
}

// Six words, so the no-repeat test covers six days. The scheduled words used below are not among
// them, so a scheduled pair can't be mistaken for a drawn one.
const std::vector<std::string> kList = {"שולחן", "תלמיד", "מחברת", "ציפור", "גבינה", "חולצה"};

class DailyWordsTest : public ::testing::Test {
 protected:
  // This body runs after the member initializers, so words is built before these paths are set.
  // The tests rely on it seeing later changes to config.
  DailyWordsTest() {
    config.dataDir = folder.path();
    config.wordsFile = folder.write("words.txt", kList);
  }

  void setNow(sys_seconds moment) { now.store(moment.time_since_epoch().count()); }
  // A word not stored yet reads as "", so before the first write this pair equals no drawn pair.
  WordPair written() { return {todaysWord(*storage, "solo"), todaysWord(*storage, "ad")}; }
  static WordPair drawn(sys_days day) { return drawWordPair(kList, day); }

  // Declaration order matters: storage opens its file inside folder, and words uses config,
  // storage and now. Destruction runs in reverse, so words goes first and the folder is deleted
  // last.
  testing::TempFolder folder;
  std::unique_ptr<Storage> storage = testing::openTestStorage(folder);
  ServerConfig config;
  // Seconds since the epoch. Atomic because the started service reads the clock while the test
  // thread changes it.
  std::atomic<long long> now{0};
  DailyWords words{config, *storage,
                   [this] { return system_clock::time_point{seconds{now.load()}}; }};
};

struct Rollover {
  const char* season;
  sys_seconds lastSecondOfDay;
};

void PrintTo(const Rollover& c, std::ostream* os) { *os << c.season; }

class DailyWordsRollover : public DailyWordsTest, public ::testing::WithParamInterface<Rollover> {};

// Walks one game day: a first write, a quiet last second, then the change. For YearEnd, 20:59:59
// on 31 December still holds that day's words, and one second later those of 1 January 2027 are
// written.
TEST_P(DailyWordsRollover, WritesTheNextDaysWordsAtTwentyOneHundredUtc) {
  const auto lastSecond = GetParam().lastSecondOfDay;
  // The UTC date equals the game day here only because the moment is before 21:00; from then on
  // the game day is one ahead.
  const auto today = floor<days>(lastSecond);
  setNow(lastSecond - hours{5});
  ASSERT_TRUE(words.tick());
  EXPECT_EQ(written(), drawn(today));

  setNow(lastSecond);
  // Still the same game day, whose words are already stored, so there is nothing to write.
  EXPECT_FALSE(words.tick());
  EXPECT_EQ(written(), drawn(today));

  setNow(lastSecond + seconds{1});
  EXPECT_TRUE(words.tick());
  EXPECT_EQ(written(), drawn(today + days{1}));
  // Guards the check above: if both days drew the same pair, it would pass without any change.
  EXPECT_NE(written(), drawn(today));
  EXPECT_FALSE(words.tick());
}

// Winter and summer share the same UTC hour, so a boundary that moved with daylight saving time
// would fail one of them.
INSTANTIATE_TEST_SUITE_P(Seasons, DailyWordsRollover,
                         ::testing::Values(Rollover{"Winter", utc(2026, 1, 4, 20, 59, 59)},
                                           Rollover{"Summer", utc(2026, 7, 14, 20, 59, 59)},
                                           Rollover{"YearEnd", utc(2026, 12, 31, 20, 59, 59)}),
                         [](const auto& info) { return std::string(info.param.season); });

TEST_F(DailyWordsTest, TheScheduleOverridesTheList) {
  const sys_days scheduledDay{year{2026} / 5 / 10};
  const WordPair scheduled{"אבטיח", "רימון"};
  putScheduledPair(*storage, scheduledDay, scheduled);
  // With one word missing, the entry must not count: the 11th gets a fully drawn pair, not a mix
  // of scheduled and drawn words.
  storage->put(kScheduleCollection, "2026-05-11", Json{{"solo", "אבטיח"}});  // no ad word

  setNow(utc(2026, 5, 9, 22, 0, 0));  // already 10/05 at UTC+3
  ASSERT_TRUE(words.tick());
  EXPECT_EQ(written(), scheduled);

  setNow(utc(2026, 5, 10, 21, 0, 0));
  ASSERT_TRUE(words.tick());
  EXPECT_EQ(written(), drawn(scheduledDay + days{1}));
}

// Noon plus whole days moves the game day by exactly one each step, so every tick has new words to
// write.
TEST_F(DailyWordsTest, NoWordRepeatsAcrossTheListLengthInDays) {
  std::set<std::string> solos, ads;
  const auto first = utc(2026, 3, 1, 12, 0, 0);
  for (std::size_t day = 0; day < kList.size(); ++day) {
    setNow(first + days{day});
    ASSERT_TRUE(words.tick()) << "day " << day;
    const auto pair = written();
    EXPECT_NE(pair.solo, pair.ad);
    EXPECT_TRUE(solos.insert(pair.solo).second) << "solo repeats on day " << day;
    EXPECT_TRUE(ads.insert(pair.ad).second) << "ad repeats on day " << day;
  }
  EXPECT_EQ(solos.size(), kList.size());
}

TEST_F(DailyWordsTest, StartWritesTodaysWordsAndKeepsAnExistingVersion) {
  setNow(utc(2026, 8, 1, 9, 0, 0));
  // Stored before start(), which must fill in a version only when none exists.
  storage->put("settings", "currentVersion", Json{{"x", 1}, {"y", 4}, {"z", 0}});
  ASSERT_TRUE(words.start());
  EXPECT_EQ(written(), drawn(sys_days{year{2026} / 8 / 1}));
  EXPECT_EQ(storage->get("settings", "currentVersion"), (Json{{"x", 1}, {"y", 4}, {"z", 0}}));
  words.stop();
}

TEST_F(DailyWordsTest, StartWritesTheLowestVersionWhenThereIsNone) {
  setNow(utc(2026, 8, 1, 9, 0, 0));
  ASSERT_TRUE(words.start());
  EXPECT_EQ(storage->get("settings", "currentVersion"), (Json{{"x", 0}, {"y", 0}, {"z", 0}}));
}

// No tick() is called here, so the new words can only come from the running service. The loop
// checks every 50 ms, up to 300 times, and so gives up after about 15 seconds.
TEST_F(DailyWordsTest, TheRunningServiceWritesTheNewDaysWordsByItself) {
  setNow(utc(2026, 8, 1, 20, 59, 59));
  ASSERT_TRUE(words.start());
  setNow(utc(2026, 8, 1, 21, 0, 0));
  const WordPair next = drawn(sys_days{year{2026} / 8 / 2});
  // The service looks once a second; allow it many chances before calling it stuck.
  for (int wait = 0; wait < 300 && written() != next; ++wait) {
    std::this_thread::sleep_for(milliseconds{50});
  }
  EXPECT_EQ(written(), next);
  words.stop();
}

struct ScheduleFileCase {
  const char* name;
  std::vector<std::string> lines;
  bool imported;
};

void PrintTo(const ScheduleFileCase& c, std::ostream* os) { *os << c.name; }

class DailyWordsScheduleFile : public DailyWordsTest,
                               public ::testing::WithParamInterface<ScheduleFileCase> {};

// One bad line rejects the whole file: in OneBadLine the valid entry for 2 September is not used
// either, and that day falls back to a drawn pair.
TEST_P(DailyWordsScheduleFile, StartImportsOnlyAFileWithoutBadLines) {
  config.scheduleFile = folder.write("schedule.txt", GetParam().lines);
  setNow(utc(2026, 9, 2, 10, 0, 0));
  ASSERT_TRUE(words.start());
  const WordPair fromFile{"אבטיח", "רימון"};
  EXPECT_EQ(written() == fromFile, GetParam().imported);
  // The second date shows that the import stores later days too, not just today's.
  EXPECT_EQ(scheduledPair(*storage, sys_days{year{2026} / 9 / 3}).has_value(), GetParam().imported);
}

// The empty line in Good shows that blank lines are not bad lines; OneBadLine lacks the ad word on
// its second line.
INSTANTIATE_TEST_SUITE_P(
    Files, DailyWordsScheduleFile,
    ::testing::Values(
        ScheduleFileCase{"Good", {"2026-09-02 אבטיח רימון", "", "2026-09-03 לימון ענבים"}, true},
        ScheduleFileCase{"OneBadLine", {"2026-09-02 אבטיח רימון", "2026-09-03 לימון"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a list both calls report failure and nothing is stored, not even an empty word.
TEST_F(DailyWordsTest, StartFailsWithoutAWordList) {
  config.wordsFile = folder.file("missing.txt");
  EXPECT_FALSE(words.start());
  EXPECT_FALSE(words.tick());
  EXPECT_FALSE(storage->get("todays_words", "solo"));
}

}  // namespace
}  // namespace tivrel::server
