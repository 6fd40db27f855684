// The preference store: kinds of values, durable atomic writes, and corrupt files kept aside.
#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/desktop/preferences/preference_store.h"
#include "tests/desktop/log_capture.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TempDir;

// Looks only in the folder itself, not below it, and returns the paths in no particular order.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

TEST(Preferences, EachKindReadsBackOnlyAsItself) {
  TempDir dir;
  preferences::open(dir.path().string());
  preferences::setString("ColorMode", "dark");
  preferences::setInt("muteMusic", 1);
  preferences::setString("empty", "");

  struct Case {
    std::string key;
    bool has;
    std::string text;  // getString(key, "fb")
    int number;        // getInt(key, -7)
  };
  // A value asked for as the other kind gives the fallback: muteMusic holds 1, so getString
  // returns "fb". A stored empty text is still a value, so it comes back as "" and not as the
  // fallback.
  const Case cases[] = {
      {"ColorMode", true, "dark", -7},
      {"muteMusic", true, "fb", 1},
      {"empty", true, "", -7},
      {"absent", false, "fb", -7},
  };
  // The first pass checks the values as just set, the second what was read back from the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(preferences::has(c.key), c.has);
      EXPECT_EQ(preferences::getString(c.key, "fb"), c.text);
      EXPECT_EQ(preferences::getInt(c.key, -7), c.number);
    }
    preferences::open(dir.path().string());
  }
}

TEST(Preferences, SettingAnotherKindReplacesTheValueAndRemoveDeletesIt) {
  TempDir dir;
  preferences::open(dir.path().string());
  preferences::setInt("lastAsked", 3);
  preferences::setString("lastAsked", "false");
  // The fallback 9 shows that the earlier 3 is gone, not hidden behind the new text.
  EXPECT_EQ(preferences::getInt("lastAsked", 9), 9);
  EXPECT_EQ(preferences::getString("lastAsked"), "false");

  preferences::remove("lastAsked");
  // Reopening proves that the removal reached the file and not just memory.
  preferences::open(dir.path().string());
  EXPECT_FALSE(preferences::has("lastAsked"));
}

TEST(Preferences, TheFileIsAJsonObjectOfTheValues) {
  TempDir dir;
  preferences::open(dir.path().string());
  preferences::setString("SavedLogin", "{\"loginType\":2}");
  preferences::setInt("isFirst", 1);

  // The file is read with no closing or flushing call before it, so each set must have written it
  // by the time it returns. The login text is itself JSON but stays a string and is not nested as
  // an object.
  auto doc = nlohmann::json::parse(testing::readFile(dir.path() / "preferences.json"));
  EXPECT_EQ(doc, (nlohmann::json{{"SavedLogin", "{\"loginType\":2}"}, {"isFirst", 1}}));
}

TEST(Preferences, ValuesOfOtherKindsAreSkippedWithAWarning) {
  TempDir dir;
  testing::writeFile(dir.path() / "preferences.json",
                     R"({"a": "x", "b": 1.5, "c": true, "d": 5, "e": null, "f": 99999999999})");
  LogCapture logged;
  desktop::PreferenceStore store(dir.path().string());

  // The fraction, the boolean, the null and the number too large for an int make the four skipped;
  // the good values beside them are kept.
  EXPECT_EQ(store.values(), (std::map<std::string, desktop::PreferenceStore::Value>{
                                {"a", std::string("x")}, {"d", 5}}));
  EXPECT_TRUE(logged.contains(LogLevel::Warning, "skipped 4"));
}

TEST(Preferences, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  // Text cut short, valid JSON that is not an object, an empty file and bytes that are not UTF-8
  // are all treated alike.
  const std::string contents[] = {"{\"ColorMode\": \"da", "[1, 2]", "\"text\"", "", "\xff\xfe{}"};
  for (const auto& content : contents) {
    SCOPED_TRACE(content);
    TempDir dir;
    testing::writeFile(dir.path() / "preferences.json", content);
    LogCapture logged;
    preferences::open(dir.path().string());

    EXPECT_FALSE(preferences::has("ColorMode"));
    EXPECT_EQ(logged.count(LogLevel::Warning), 1);
    auto aside = filesStartingWith(dir.path(), "preferences.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testing::readFile(aside[0]), content);

    // The store must still be usable after setting the bad file aside, and opening the new good
    // file must not set a second one aside.
    preferences::setString("ColorMode", "light");
    preferences::open(dir.path().string());
    EXPECT_EQ(preferences::getString("ColorMode"), "light");
    EXPECT_EQ(filesStartingWith(dir.path(), "preferences.json.corrupt-").size(), 1u);
  }
}

TEST(Preferences, TemporaryFilesOfAnInterruptedWriteAreRemovedOnOpen) {
  TempDir dir;
  testing::writeFile(dir.path() / "preferences.json", R"({"isFirst": 1})");
  // Half a document under a temporary name, as a writer killed before finishing would leave it;
  // the real file beside it must still be read.
  testing::writeFile(dir.path() / "preferences.json.tmp-4242", R"({"isFi)");
  preferences::open(dir.path().string());

  EXPECT_EQ(preferences::getInt("isFirst"), 1);
  EXPECT_TRUE(filesStartingWith(dir.path(), "preferences.json.tmp-").empty());
}

// The writer stores a counter and a text made from it; a torn write would break the pairing.
std::string textFor(int n) { return std::string(static_cast<size_t>(200 + n % 300), 'a' + n % 26); }

// Runs in the child process until it is killed and never returns into the test. It goes on from
// the stored counter, and writes the text before the counter, so the file's text may be one step
// ahead but never behind.
[[noreturn]] void writeForever(const std::string& folder) {
  preferences::open(folder);
  for (int n = preferences::getInt("counter") + 1;; ++n) {
    preferences::setString("text", textFor(n));
    preferences::setInt("counter", n);
  }
}

// The counter the file holds (0 before the first write); a reader must never see a torn file.
int storedCounter(const fs::path& file) {
  if (!fs::exists(file)) return 0;
  // With exceptions turned off, a failed parse gives a discarded value, which is not an object.
  // The failed check does not stop the test by itself; it makes HasFailure() true, which ends the
  // caller's wait.
  auto doc = nlohmann::json::parse(testing::readFile(file), nullptr, false);
  EXPECT_TRUE(doc.is_object()) << "a reader saw a torn file";
  return doc.is_object() && doc.contains("counter") ? doc["counter"].get<int>() : 0;
}

TEST(Preferences, SurvivingASimulatedCrashMidWrite) {
  TempDir dir;
  const fs::path file = dir.path() / "preferences.json";
  int last = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeForever(dir.path().string());

    // Let the writer get some way past the previous round's state, then kill it mid-stride.
    int target = last + 3 + round * 3;
    int status = 0;
    bool exited = false;
    // Stops waiting when enough has been written, when the child has ended by itself, or when a
    // read saw a torn file.
    while (storedCounter(file) < target && !exited && !HasFailure()) {
      // With WNOHANG the call returns 0 while the child runs. Any other result means there is
      // nothing left to wait for, so the kill and second wait below are skipped.
      exited = ::waitpid(child, &status, WNOHANG) != 0;
      ::usleep(200);
    }
    if (!exited) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

    auto doc = nlohmann::json::parse(testing::readFile(file), nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "the file does not parse after the crash";
    int counter = doc["counter"].get<int>();
    // The writer keeps going between the last look at the file and the kill, so the counter may be
    // past the target.
    EXPECT_GE(counter, target);
    // Either the text of this counter (both written) or of the next (crash between the two).
    std::string text = doc["text"].get<std::string>();
    // With counter 7 the text is 207 times 'h', or 208 times 'i' if the kill came after the next
    // text was written but before its counter.
    EXPECT_TRUE(text == textFor(counter) || text == textFor(counter + 1));

    LogCapture logged;
    preferences::open(dir.path().string());
    EXPECT_EQ(preferences::getInt("counter"), counter);
    // A warning here would mean that the store found something wrong in a file that parsed a
    // moment ago.
    EXPECT_EQ(logged.count(LogLevel::Warning), 0);
    // The next round's target builds on this, so each writer has to carry on from what the killed
    // one left.
    last = counter;
  }
  EXPECT_TRUE(filesStartingWith(dir.path(), "preferences.json.corrupt-").empty());
}

}  // namespace
}  // namespace tivrel
