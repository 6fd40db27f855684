/*
 * Tests HspellChecker against the real hspell program, which it runs as a child process and asks
 * about words. An answer has three states: known, unknown, or none when the dictionary can't be
 * run. To check that one process is shared and replaced after it dies, the tests look for this
 * process's children in /proc, so they need Linux. Tests that need hspell are skipped where it is
 * not installed.
 */
#include "server/words/hspell_checker.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "words_fixture.h"

namespace tivrel::server {
namespace {

// Ids of this process's children that run the given program.
std::vector<pid_t> childrenRunning(const std::string& program) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Not every entry in /proc is a process, and a process may end during the scan; both leave no
    // line to read.
    if (!std::getline(stat, line)) continue;
    // The program name stands in parentheses and may itself contain spaces or parentheses, hence
    // the first '(' and the last ')'.
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skips ") " to reach the state and the parent id: "42 (hspell) S 7 ..." gives state S and
    // parent 7.
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == program) {
      children.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return children;
}

class HspellCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::hspellInstalled()) GTEST_SKIP() << "hspell is not installed";
  }
  HspellChecker checker{"hspell"};
};

struct Lookup {
  const char* word;
  bool known;
};

TEST_F(HspellCheckerTest, KnowsDictionaryWordsOnly) {
  const Lookup lookups[] = {{"שולחן", true},  {"ציפור", true},  {"בית", true},
                            {"ילדים", true},  {"אבגדה", false}, {"שולחנ", false},
                            {"קקקקק", false}, {"hello", false}, {"בית ספר", false}};
  for (const auto& lookup : lookups) {
    EXPECT_EQ(checker.knows(lookup.word), std::optional<bool>(lookup.known)) << lookup.word;
  }
}

// The first lookup makes sure a dictionary process is running. After the kill, waitpid returns
// only once that child is dead and reaped, so the next lookup can't reach the old process, nor can
// the later scan count it.
TEST_F(HspellCheckerTest, RestartsTheDictionaryWhenItDies) {
  ASSERT_EQ(checker.knows("שולחן"), std::optional<bool>(true));
  const auto running = childrenRunning("hspell");
  ASSERT_EQ(running.size(), 1u);
  ::kill(running[0], SIGKILL);
  ::waitpid(running[0], nullptr, 0);
  EXPECT_EQ(checker.knows("ציפור"), std::optional<bool>(true));
  EXPECT_EQ(checker.knows("אבגדה"), std::optional<bool>(false));
  const auto restarted = childrenRunning("hspell");
  ASSERT_EQ(restarted.size(), 1u);
  EXPECT_NE(restarted[0], running[0]);
}

// Eight threads make 40 lookups each. The offset t gives neighbouring callers different words, so
// an answer handed to the wrong caller tends to show up as a wrong result.
TEST_F(HspellCheckerTest, AnswersEachOfManyCallersCorrectly) {
  const Lookup lookups[] = {{"שולחן", true}, {"אבגדה", false}, {"מחברת", true}, {"גגגגג", false}};
  std::vector<std::thread> callers;
  // Each thread writes only its own slot and the slots are read after the joins, so no lock is
  // needed.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const auto& lookup = lookups[(t + i) % 4];
        if (checker.knows(lookup.word) != std::optional<bool>(lookup.known)) ++wrong[t];
      }
    });
  }
  for (auto& caller : callers) caller.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "caller " << t;
  EXPECT_EQ(childrenRunning("hspell").size(), 1u);
}

// Needs no installed hspell. "No answer" must stay distinct from "not a word", or a broken
// dictionary would look like a wrong guess.
TEST(HspellCheckerMissing, AnswersNoneWhenTheProgramCannotRun) {
  HspellChecker checker("tivrel-test-no-such-dictionary");
  EXPECT_EQ(checker.knows("שולחן"), std::nullopt);
  EXPECT_EQ(checker.knows("hello"), std::optional<bool>(false));  // not asked at all
}

}  // namespace
}  // namespace tivrel::server
