// The operators' command: usage, argument errors and the admin commands on a data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "backends.h"

namespace tivrel::server::testing {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

Outcome runCommand(const std::string& arguments) {
  const std::string command = std::string(TIVREL_SERVER_COMMAND) + " " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe))
    outcome.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(CommandLine, AnswersUsageAndRefusesBadArguments) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.path().string();
  struct Case {
    std::string arguments;
    int exitCode;
    const char* output;
  };
  const Case cases[] = {
      {"--help", 0, "serve"},
      {"", 2, "usage"},
      {"frobnicate", 2, "unknown command"},
      {"serve --help", 0, "--listen HOST:PORT"},
      {"serve --listen nowhere" + data, 2, "HOST:PORT"},
      {"serve --listen 127.0.0.1:99999" + data, 2, "HOST:PORT"},
      {"serve --listen 127.0.0.1:0", 2, "--data-dir"},
      {"serve --threads zero" + data, 2, "--threads"},
      {"show --help", 0, "show COLLECTION ID"},
      {"show settings currentVersion", 2, "--data-dir"},
      {"show" + data + " settings currentVersion", 1, "no document"},
  };
  for (const auto& c : cases) {
    const auto outcome = runCommand(c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.output), std::string::npos) << c.arguments << "\n"
                                                                << outcome.output;
  }
}

TEST(CommandLine, ShowPrintsWhatIsStoredInTheDataFolder) {
  TestDatabase database(Backend::Sqlite);
  database.open()->put("todays_words", "solo", {{"word", "שלום"}});
  const auto outcome =
      runCommand("show --data-dir " + database.dataDir().string() + " todays_words solo");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_EQ(Json::parse(outcome.output, nullptr, false), (Json{{"word", "שלום"}}));
}

}  // namespace
}  // namespace tivrel::server::testing
