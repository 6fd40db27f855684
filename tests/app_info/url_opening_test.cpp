// Opening URLs: which addresses reach the desktop's opener, and that the opener receives the
// address as one argument, without a shell.
#include "platform/desktop/app_info/url_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/app_info.h"
#include "platform/engine/engine_core.h"
#include "tests/cloud/await_task.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::appinfo::desktop {
namespace {

// One address, the store host in force, and what must come out of it.
struct UrlCase {
  const char* name;
  const char* url;
  /// The store web host set for the case.
  const char* storeHost;
  /// What the opener receives; nullptr when the URL is refused.
  const char* opened;
};

// Web addresses pass through unchanged: the upper-case scheme is accepted but not rewritten. A
// store link is turned into a web page on the given host with its package id carried over, so it
// needs a host. A search link has no such page, and an id containing a semicolon is refused even
// though a host is set.
const UrlCase kUrlCases[] = {
    {"Https", "https://example.org/a?b=c", "", "https://example.org/a?b=c"},
    {"HttpUpperCaseScheme", "HTTP://example.org", "", "HTTP://example.org"},
    {"StoreLinkWithHost", "market://details?id=com.lumetra.tivrel", "store.example",
     "https://store.example/store/apps/details?id=com.lumetra.tivrel"},
    {"StoreLinkWithoutHost", "market://details?id=com.lumetra.tivrel", "", nullptr},
    {"StoreSearch", "market://search?q=tivrel", "store.example", nullptr},
    {"StoreIdWithCommand", "market://details?id=com.x;reboot", "store.example", nullptr},
    {"OtherScheme", "ftp://example.org/file", "", nullptr},
    {"NoScheme", "example.org", "", nullptr},
    {"NoHost", "https:///path", "", nullptr},
    {"Space", "https://example.org/a b", "", nullptr},
    {"Script", "javascript:alert(1)", "", nullptr},
};

class UrlAddress : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlAddress, OnlyWebAndStoreLinksReachTheOpener) {
  Engine engine;
  // desktopAddressFor gets the host as an argument, whereas openUrl gets none and depends on the
  // engine's setting. Both are given the same host so that they judge the same case.
  setStoreWebHost(engine, GetParam().storeHost);
  Result<std::string> address = desktopAddressFor(GetParam().url, GetParam().storeHost);
  if (GetParam().opened) {
    ASSERT_TRUE(address.ok()) << address.error().message;
    EXPECT_EQ(address.value(), GetParam().opened);
  } else {
    ASSERT_FALSE(address.ok()) << address.value();
    EXPECT_FALSE(address.error().message.empty());
    // openUrl is called for refused addresses only. This test sets no opener program of its own,
    // so an accepted address would go to the one the desktop uses.
    EXPECT_FALSE(openUrl(GetParam().url));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlAddress, ::testing::ValuesIn(kUrlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Replaces the desktop's opener with a script that records how it was called. It writes the number
// of its arguments, then each argument on its own line, to a file named after the script with
// ".args" added, so the tests read opener.args beside it.
class UrlOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    mainthread::adoptCurrentThread();
    const std::filesystem::path script = dir_.path() / "opener";
    tivrel::testing::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
    // The script is started as a program, which needs the execute permission that a newly written
    // file lacks.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setOpenerProgram(engine_, script.string());
  }

  Engine engine_;
  tivrel::testing::TempDir dir_;
};

TEST_F(UrlOpener, OpenerReceivesTheAddressAsOneArgument) {
  // Through a shell this would also create the marker file.
  const std::string marker = (dir_.path() / "marker").string();
  // ${IFS} takes the place of a space, because an address with a real space is refused before it
  // reaches the opener. The ampersand and the quotes would also be changed or consumed by a shell.
  const std::string url = "https://example.org/;touch${IFS}" + marker + ";?a=1&b='2'";
  Result<int> status = tivrel::testing::awaitTask(openUrlTracked(url));
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(status.value(), 0);
  // The leading 1 is the argument count; the exact match after it shows that no character was
  // split off, expanded or unquoted.
  EXPECT_EQ(tivrel::testing::readFile(dir_.path() / "opener.args"), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(UrlOpener, AStoreLinkOpensOnTheStoreHostOfTheEngineFromAnyThread) {
  const std::string link = "market://details?id=com.lumetra.tivrel";
  for (const bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread ? "main thread" : "another thread");
    // Each pass uses a different host, so the file left by the first pass cannot satisfy the check
    // of the second.
    setStoreWebHost(engine_, mainThread ? "store.example" : "other.example");
    // Only a placeholder, overwritten in both branches. The join comes before the task is awaited,
    // so the other thread has finished its assignment by then.
    Task<int> opening = Task<int>::fromError("not started");
    if (mainThread)
      opening = openUrlTracked(link);
    else
      std::thread([&] { opening = openUrlTracked(link); }).join();
    Result<int> status = tivrel::testing::awaitTask(opening);
    ASSERT_TRUE(status.ok()) << status.error().message;
    EXPECT_EQ(tivrel::testing::readFile(dir_.path() / "opener.args"),
              "1\nhttps://" + std::string(mainThread ? "store" : "other") +
                  ".example/store/apps/details?id=com.lumetra.tivrel\n");
  }
}

TEST_F(UrlOpener, MissingOpenerIsReportedNotThrown) {
  setOpenerProgram(engine_, (dir_.path() / "no-such-opener").string());
  EXPECT_FALSE(openUrl("https://example.org"));
  // The plain call can only answer false; the tracked one must also carry the program's name in
  // its error.
  Result<int> status = tivrel::testing::awaitTask(openUrlTracked("https://example.org"));
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("no-such-opener"), std::string::npos)
      << status.error().message;
}

}  // namespace
}  // namespace tivrel::appinfo::desktop
