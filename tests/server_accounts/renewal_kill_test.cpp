// Renewals survive kill -9 on either side: the real tivrel-server and players' clients
// (renewal_client: the game's authentication client and session file) that renew their
// sessions over and over; the server is killed and started again at random moments of the
// renewals, and now and then a client too. No player may end signed out, on SQLite and on
// PostgreSQL. TIVREL_RENEWAL_KILL_TRIALS sets the number of server kills (default 40),
// TIVREL_RENEWAL_KILL_CLIENTS the number of players (default 12).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/server/backend_test.h"

namespace tivrel::server::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kDefaultClients = 12;
constexpr int kDefaultTrials = 40;
constexpr int kExitSignedOut = 3;
// The clients renew until they are stopped.
constexpr const char* kEndlessRenewals = "1000000000";

// A positive count from the environment, else the default.
int countFrom(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  const int wanted = text ? std::atoi(text) : 0;
  return wanted > 0 ? wanted : fallback;
}

// A port nothing listens on now, for a server that must come back at the same address.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// Runs a program with its output appended to a file; answers its pid. Everything the child
// needs is made before the fork.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& output) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string outputPath = output.string();
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) ::_exit(127);
  ::dup2(fd, STDOUT_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Kills the process and answers how it ended (as waitpid reports it).
int killNine(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// How the process ended, waiting at most a minute (then it is killed).
int waitBounded(pid_t pid) {
  for (int waited = 0; waited < 60'000; waited += 10) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return killNine(pid);
}

bool signedOut(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == kExitSignedOut; }

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return (std::ostringstream() << in.rdbuf()).str();
}

// The text's lines that do not start with the prefix.
std::string linesBesides(const std::string& text, const std::string& prefix) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) != 0) kept += line + "\n";
  return kept;
}

// One player: its data folder and the client process that renews its session.
struct Player {
  std::filesystem::path folder;
  std::filesystem::path output;
  pid_t pid = -1;
  bool signedOut = false;
};

class RenewalKill : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    port = freePort();
    ASSERT_GT(port, 0);
    url = "http://127.0.0.1:" + std::to_string(port);
  }

  // Nothing this test started outlives it, whatever failed.
  void TearDown() override {
    if (server > 0) killNine(server);
    for (const auto& player : players)
      if (player.pid > 0) killNine(player.pid);
  }

  pid_t startServer() {
    std::vector<std::string> args{TIVREL_SERVER_COMMAND,
                                  "serve",
                                  "--listen",
                                  "127.0.0.1:" + std::to_string(port),
                                  "--data-dir",
                                  (database().dataDir() / "server").string()};
    const auto config = database().serverConfig();
    if (!config.databaseUrl.empty()) {
      args.push_back("--db");
      args.push_back(config.databaseUrl);
    }
    return spawn(args, database().dataDir() / "server-output.txt");
  }

  // Bounded wait until the server answers its health check.
  bool waitUntilUp() const {
    for (int attempt = 0; attempt < 2000; ++attempt) {
      httplib::Client http("127.0.0.1", port);
      http.set_connection_timeout(std::chrono::seconds(1));
      const auto health = http.Get("/v1/health");
      if (health && health->status == 200) return true;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
  }

  pid_t startClient(const Player& player, const char* renewals) const {
    return spawn({RENEWAL_CLIENT_COMMAND, url, player.folder.string(), renewals}, player.output);
  }

  // The uid each run of the player's client signed in as.
  static std::vector<std::string> uidsOf(const Player& player) {
    std::vector<std::string> uids;
    std::istringstream lines(fileText(player.output));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("uid ", 0) == 0) uids.push_back(line.substr(4));
    return uids;
  }

  // Notes a client that ended by itself: only a signed-out one does.
  static void reap(Player& player) {
    int status = 0;
    if (player.pid > 0 && ::waitpid(player.pid, &status, WNOHANG) == player.pid) {
      player.signedOut = player.signedOut || signedOut(status);
      player.pid = -1;
    }
  }

  int port = -1;
  std::string url;
  pid_t server = -1;
  std::vector<Player> players;
};

TEST_P(RenewalKill, NoPlayerIsSignedOutWhenEitherSideIsKilledDuringRenewals) {
  std::mt19937 random(std::random_device{}());
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution(low, high)(random);
  };

  server = startServer();
  ASSERT_TRUE(waitUntilUp());
  const int clients = countFrom("TIVREL_RENEWAL_KILL_CLIENTS", kDefaultClients);
  players.resize(clients);
  for (int i = 0; i < clients; ++i) {
    players[i].folder = database().dataDir() / ("player" + std::to_string(i));
    players[i].output = database().dataDir() / ("player" + std::to_string(i) + ".txt");
    std::filesystem::create_directories(players[i].folder);
    players[i].pid = startClient(players[i], kEndlessRenewals);
  }

  const int kills = countFrom("TIVREL_RENEWAL_KILL_TRIALS", kDefaultTrials);
  int clientKills = 0;
  for (int trial = 0; trial < kills; ++trial) {
    std::this_thread::sleep_for(milliseconds(between(5, 150)));
    // Now and then a player's game dies too, at a moment of its own.
    if (trial % 2 == 0) {
      Player& player = players[between(0, clients - 1)];
      reap(player);
      if (player.pid > 0) {
        player.signedOut = signedOut(killNine(player.pid)) || player.signedOut;
        ++clientKills;
        player.pid = startClient(player, kEndlessRenewals);
      }
    }
    std::this_thread::sleep_for(milliseconds(between(0, 100)));
    killNine(server);
    server = startServer();
    ASSERT_TRUE(waitUntilUp()) << "trial " << trial;
  }

  // Every player's client stops; then each starts once more, and must renew as the same user.
  int renewals = 0;
  for (auto& player : players) {
    reap(player);
    if (player.pid > 0) player.signedOut = signedOut(killNine(player.pid)) || player.signedOut;
    const auto renewalsText = fileText(player.output);
    for (auto at = renewalsText.find("renewed"); at != std::string::npos;
         at = renewalsText.find("renewed", at + 1))
      ++renewals;
  }
  for (auto& player : players) player.pid = startClient(player, "1");
  int signedOutPlayers = 0;
  for (auto& player : players) {
    const int status = waitBounded(player.pid);
    player.pid = -1;
    const auto uids = uidsOf(player);
    const bool sameUser =
        !uids.empty() &&
        std::all_of(uids.begin(), uids.end(), [&](const auto& uid) { return uid == uids.front(); });
    const bool lost =
        player.signedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !sameUser;
    signedOutPlayers += lost ? 1 : 0;
    EXPECT_FALSE(lost) << player.folder << " ran:\n"
                       << linesBesides(fileText(player.output), "renewed");
  }
  killNine(server);
  server = -1;
  std::printf(
      "[ figures  ] %s: %d server kills, %d client kills, %d renewals, %d of %d players signed "
      "out\n",
      backendName(GetParam()).c_str(), kills, clientKills, renewals, signedOutPlayers, clients);
  EXPECT_GT(renewals, kills) << "the kills should land among renewals";
  if (signedOutPlayers > 0)
    ADD_FAILURE() << "the server's log:\n"
                  << linesBesides(fileText(database().dataDir() / "server" / "server.log"),
                                  "[info]");
}

TIVREL_ON_EVERY_BACKEND(RenewalKill);

}  // namespace
}  // namespace tivrel::server::testing
