// The operators' command: usage, argument errors and the admin commands on a data folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "backends.h"
#include "tests/server_accounts/stream_reader.h"

namespace tivrel::server::testing {
namespace {

struct Outcome {
  // Stays -1 when the command could not be started or did not exit normally; real exit codes are 0
  // to 255.
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// The arguments pass through the shell that popen starts, so a value with spaces needs its own
// quotes. popen reads standard output only, hence the 2>&1.
Outcome runCommand(const std::string& arguments) {
  const std::string command = std::string(TIVREL_SERVER_COMMAND) + " " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  // Reads until fread returns 0 at the end of the output, so the command never stays blocked on a
  // full pipe when pclose waits for it.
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
  // Each output is a fragment looked for anywhere in the merged output. Rows that append data give
  // a folder, so the refusal comes from the argument under test, such as port 99999, above the
  // highest port 65535; two rows leave it out to check that it is required.
  const Case cases[] = {
      {"--help", 0, "serve"},
      {"", 2, "usage"},
      {"frobnicate", 2, "unknown command"},
      {"serve --help", 0, "--listen HOST:PORT"},
      {"serve --listen nowhere" + data, 2, "HOST:PORT"},
      {"serve --listen 127.0.0.1:99999" + data, 2, "HOST:PORT"},
      {"serve --listen 127.0.0.1:0", 2, "--data-dir"},
      {"serve --threads zero" + data, 2, "--threads"},
      {"serve --web-dir /nonexistent/web" + data, 2, "--web-dir wants a folder"},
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
  // The storage handle is a temporary, destroyed at the end of this statement, so it is gone
  // before the command opens the file.
  database.open()->put("todays_words", "solo", {{"word", "שלום"}});
  const auto outcome =
      runCommand("show --data-dir " + database.dataDir().string() + " todays_words solo");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  // Standard error is in the output too, so the command must print the JSON and nothing else;
  // other text parses to a discarded value and fails the comparison instead of throwing.
  EXPECT_EQ(Json::parse(outcome.output, nullptr, false), (Json{{"word", "שלום"}}));
}

// A file that cannot be opened reads as empty, which lets waitUntilListening() poll a log that
// does not exist yet.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A standalone server never replaces a damaged file by itself: it refuses to start, naming the
// file and the command that keeps it aside and goes on with what can be read.
TEST(CommandLine, ServeRefusesADamagedFileAndRecoverKeepsItAside) {
  for (const char* name : {"tivrel.sqlite3", "signing-key.pem"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const auto damaged = dir.path() / name;
    // Neither a SQLite header nor a PEM key. The stream is a temporary, so the bytes are written
    // out before the server starts.
    std::ofstream(damaged, std::ios::binary) << std::string(8192, 'z');
    // The same mode FilesTheServerMakesAreOnlyItsOwn expects of the server's files, so only the
    // contents are wrong.
    std::filesystem::permissions(
        damaged, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string data = " --data-dir " + dir.path().string();

    const auto refused = runCommand("serve --listen 127.0.0.1:0" + data);
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find(damaged.string() + " is damaged"), std::string::npos)
        << refused.output;
    // data begins with a space, so this looks for the whole command, folder included, as an
    // operator would type it.
    EXPECT_NE(refused.output.find("tivrel-server recover" + data), std::string::npos)
        << refused.output;
    EXPECT_EQ(contentOf(damaged), std::string(8192, 'z')) << "left as it was";

    const auto recovered = runCommand("recover" + data);
    EXPECT_EQ(recovered.exitCode, 0) << recovered.output;
    EXPECT_NE(
        recovered.output.find(damaged.string() + ": kept as " + damaged.string() + ".corrupt-"),
        std::string::npos)
        << recovered.output;
    EXPECT_EQ(runCommand("recover" + data).output, "nothing is damaged\n") << "recovered once";
  }
}

// A `tivrel-server serve` process on a data folder, stopped when this goes.
class ServeProcess {
 public:
  explicit ServeProcess(const std::filesystem::path& data) : data_(data.string()) {
    // posix_spawn uses no shell, so pid_ is the server itself and SIGTERM reaches it directly. The
    // list must end with a null pointer.
    const char* const arguments[] = {
        TIVREL_SERVER_COMMAND, "serve",       "--listen", "127.0.0.1:0",
        "--data-dir",          data_.c_str(), nullptr};
    if (posix_spawn(&pid_, TIVREL_SERVER_COMMAND, nullptr, nullptr,
                    const_cast<char* const*>(arguments), environ) != 0)
      pid_ = 0;
  }
  ~ServeProcess() {
    // 0 means nothing was started; kill(0, ...) would signal the test's own process group.
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits for the exit, so the server no longer uses the data folder when a TempDir declared
    // earlier is removed.
    waitpid(pid_, &status, 0);
  }
  // A copy would signal and wait for the same process a second time.
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  /// The port it listens on once its log says so (every file is made by then); 0 if it
  /// never did.
  int waitUntilListening() const {
    static const std::string said = "listening on http://127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ != 0 && std::chrono::steady_clock::now() < deadline) {
      const std::string log = contentOf(std::filesystem::path(data_) / "server.log");
      if (const auto at = log.find(said); at != std::string::npos)
        return std::atoi(log.c_str() + at + said.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

 private:
  std::string data_;
  pid_t pid_ = 0;
};

TEST(CommandLine, FilesTheServerMakesAreOnlyItsOwn) {
  namespace fs = std::filesystem;
  TempDir dir;
  // Neither level exists yet, so the server has to create both, and both are checked.
  const auto data = dir.path() / "made" / "data";
  ServeProcess server(data);
  ASSERT_NE(server.waitUntilListening(), 0);
  for (const auto& folder : {data.parent_path(), data})
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
  // Requires these files by name, so the loop below cannot pass on an empty folder; that loop also
  // covers whatever else the server put there.
  for (const char* name : {"tivrel.sqlite3", "signing-key.pem", "server.log"})
    EXPECT_TRUE(fs::exists(data / name)) << name;
  for (const auto& file : fs::directory_iterator(data))
    EXPECT_EQ(file.status().permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << file.path();
}

// The admin commands are other processes on the server's SQLite file: each opens and closes
// it while the server holds it, and what they write still reaches the server's subscribers.
TEST(CommandLine, AdminCommandsBesideARunningServerReachItsSubscribers) {
  TempDir dir;
  const std::string data = " --data-dir " + dir.path().string();
  ServeProcess server(dir.path());
  const int port = server.waitUntilListening();
  ASSERT_NE(port, 0);
  StreamReader reader(port);
  // Nothing is sent before the stream reports its subscription, so the first message cannot go out
  // with nobody listening.
  ASSERT_TRUE(reader.waitFor(": subscribed"));
  for (std::size_t sent = 1; sent <= 3; ++sent) {
    // The test stores no such document, so exit code 0 relies on the server having made it.
    const auto shown = runCommand("show" + data + " todays_words solo");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    const auto title = "message " + std::to_string(sent);
    // The single quotes keep a title such as "message 1" one argument in the shell.
    const auto message = runCommand("send-message" + data + " '" + title + "' body");
    ASSERT_EQ(message.exitCode, 0) << message.output;
    // The command may exit before the server has passed the message on, so the count is polled:
    // round 2 waits for two notifications, the newest of which must carry this title.
    ASSERT_TRUE(eventually([&] { return reader.notifications().size() >= sent; }))
        << title << " never reached the subscriber: " << reader.text();
    EXPECT_EQ(reader.notifications().back()["title"], title);
  }
}

}  // namespace
}  // namespace tivrel::server::testing
