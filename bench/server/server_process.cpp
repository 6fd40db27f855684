/*
 * Creates a throwaway database, runs the server on it as a child process, and reads process and
 * machine figures from /proc. The storage object supplies the command-line arguments that point
 * the server at its database, and can open the same database in this process. The server object
 * fixes its port and arguments when constructed, forks in start(), polls until the health request
 * succeeds, and ends the child in stop() or its destructor. The storage has to outlive the server,
 * whose output file lies in the storage's data directory.
 */
#include "server_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pqxx/pqxx>
#include <sstream>
#include <thread>

#include "raw_http.h"

namespace tivrel::bench {
namespace {

// A port nobody listens on now (the kernel's choice for port 0).
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Stays 0 if binding fails; otherwise getsockname reads back the port that the kernel chose.
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// Starts argv with stdout and stderr to `outputFile` (stderr when empty).
pid_t spawn(const std::vector<std::string>& argv, const std::string& outputFile) {
  // Built before the fork: in a process with several threads, allocating in the child could hang
  // on a lock that another thread held. The pointers borrow from `argv`, which outlives the exec.
  std::vector<char*> pointers;
  for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  const pid_t child = ::fork();
  // The parent leaves here with the child's pid, or -1 if the fork failed; only the child goes on.
  if (child != 0) return child;
  const int output = outputFile.empty()
                         ? ::dup(2)
                         : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(output, 1);
  ::dup2(output, 2);
  ::execv(pointers[0], pointers.data());
  // Reached only when exec fails. The message goes to the redirected stderr, and _exit keeps the
  // child from flushing stdio buffers copied from the parent.
  std::perror(pointers[0]);
  ::_exit(127);
}

// The value of "Name:" in a /proc file of key-value lines, in its first unit; 0 when absent.
long procField(const std::string& file, const std::string& name) {
  // The colon is part of the match, so "Pss" doesn't pick up "Pss_Anon". From "VmRSS:   5120 kB"
  // atol skips the blanks and gives 5120.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  return 0;
}

std::string uniqueName(const std::string& name) {
  // The pid separates programs running at the same time, the counter separates names within one.
  static std::atomic<int> counter{0};
  return name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

BenchStorage::BenchStorage(const std::string& name, const std::string& postgresUrl)
    : backend_(postgresUrl.empty() ? "SQLite" : "PostgreSQL"),
      dataDir_((std::filesystem::temp_directory_path() / ("tivrel-" + uniqueName(name))).string()),
      adminUrl_(postgresUrl) {
  std::filesystem::create_directories(dataDir_);
  if (adminUrl_.empty()) return;
  schema_ = uniqueName(name);
  pqxx::connection admin(adminUrl_);
  pqxx::nontransaction(admin).exec("CREATE SCHEMA " + schema_);
  // A URL that already has a query gets its next parameter with '&'. %3D is an encoded '=', so
  // each connection made with this URL starts with the schema as its search path.
  const char separator = adminUrl_.find('?') == std::string::npos ? '?' : '&';
  databaseUrl_ = adminUrl_ + separator + "options=-csearch_path%3D" + schema_;
}

BenchStorage::~BenchStorage() {
  // The error_code overload reports failure without throwing, and the database work below is
  // caught, because an exception leaving a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(dataDir_, ignored);
  if (schema_.empty()) return;
  try {
    pqxx::connection admin(adminUrl_);
    pqxx::nontransaction(admin).exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  } catch (const std::exception& error) {
    std::cerr << "the schema " << schema_ << " is left behind: " << error.what() << "\n";
  }
}

std::vector<std::string> BenchStorage::storageArgs() const {
  if (databaseUrl_.empty()) return {"--data-dir", dataDir_};
  return {"--data-dir", dataDir_, "--db", databaseUrl_};
}

std::unique_ptr<server::Storage> BenchStorage::open(int poolSize) const {
  if (databaseUrl_.empty())
    return server::openSqliteStorage((std::filesystem::path(dataDir_) / "tivrel.sqlite3").string());
  return server::openPostgresStorage(databaseUrl_, poolSize);
}

ServerProcess::ServerProcess(const std::string& command, const BenchStorage& storage,
                             const std::vector<std::string>& extraArgs)
    : outputFile_((std::filesystem::path(storage.dataDir()) / "serve.out").string()),
      port_(freePort()) {
  argv_ = {command, "serve", "--listen", "127.0.0.1:" + std::to_string(port_)};
  for (const auto& argument : storage.storageArgs()) argv_.push_back(argument);
  argv_.insert(argv_.end(), extraArgs.begin(), extraArgs.end());
}

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start() {
  pid_ = spawn(argv_, outputFile_);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    int status = 0;
    // Noticing an early exit saves waiting out the 30 s. The child is reaped by this call, so pid_
    // is cleared: its number may pass to another process, which stop() would then signal.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream output(outputFile_);
      std::cerr << "tivrel-server serve ended at start:\n" << output.rdbuf() << "\n";
      return false;
    }
    // While nothing listens yet the connection is refused and the status is 0, so the loop tries
    // again after 50 ms.
    if (requestOnce(port_, "GET", "/v1/health", "", std::chrono::seconds(2)).status == 200)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::cerr << "tivrel-server serve did not answer /v1/health within 30 s\n";
  stop();
  return false;
}

void ServerProcess::stop() {
  // Makes repeated calls harmless, and matters for kill itself: 0 or -1 would address a whole
  // group of processes instead of one.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  int status = 0;
  // 0 means that the child is still running. After SIGKILL the wait blocks, so that no zombie is
  // left.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      std::cerr << "tivrel-server serve did not stop within 15 s of SIGTERM; killed\n";
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

ServerMemory ServerProcess::memory() const {
  // Without a running child the path doesn't exist and all three figures are 0.
  const std::string proc = "/proc/" + std::to_string(pid_);
  return {procField(proc + "/status", "VmRSS"), procField(proc + "/smaps_rollup", "Pss"),
          procField(proc + "/status", "Threads")};
}

long ServerProcess::openFileLimit() const {
  // 14 is the length of "Max open files"; the first number after it is the soft limit. "unlimited"
  // reads as 0.
  std::ifstream limits("/proc/" + std::to_string(pid_) + "/limits");
  std::string line;
  while (std::getline(limits, line))
    if (line.rfind("Max open files", 0) == 0) return std::atol(line.c_str() + 14);
  return 0;
}

int runProgram(const std::vector<std::string>& argv) {
  std::fflush(stdout);  // the child's lines come after ours
  const pid_t child = spawn(argv, "");
  int status = 0;
  // An exit by signal gives -1, while a program that couldn't be executed gives spawn's 127.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string machineLoad() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return "load average " + one + " " + five + " " + fifteen + " on " +
         std::to_string(std::thread::hardware_concurrency()) + " cores";
}

long raiseOpenFileLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  // Raising the soft limit as far as the hard one needs no privilege. The limit is read again
  // afterwards, so the result is what really holds even if the change was refused.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  ::getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<long>(limit.rlim_cur);
}

}  // namespace tivrel::bench
