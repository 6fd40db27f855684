#pragma once
// A real `tivrel-server serve` in a child process on 127.0.0.1, over storage of its own
// (a fresh data folder, and a fresh PostgreSQL schema when a URL is given), with the
// figures a driver reads from outside: its memory and its open files.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::bench {

/// A data folder and, for PostgreSQL, a schema of its own; both removed at the end.
class BenchStorage {
 public:
  /// `postgresUrl` empty: SQLite in the data folder.
  BenchStorage(const std::string& name, const std::string& postgresUrl);
  ~BenchStorage();
  BenchStorage(const BenchStorage&) = delete;
  BenchStorage& operator=(const BenchStorage&) = delete;

  const std::string& backendName() const { return backend_; }
  const std::string& dataDir() const { return dataDir_; }
  /// "--data-dir DIR" and for PostgreSQL "--db URL": the storage of every command.
  std::vector<std::string> storageArgs() const;
  /// The same storage opened in this process, for raw figures and checks.
  std::unique_ptr<server::Storage> open(int poolSize) const;

 private:
  std::string backend_;
  std::string dataDir_;
  std::string adminUrl_;
  std::string schema_;
  std::string databaseUrl_;
};

struct ServerMemory {
  long rssKiB = 0;  // VmRSS
  long pssKiB = 0;  // Pss of smaps_rollup
  long threads = 0;
};

class ServerProcess {
 public:
  /// Runs `command serve --listen 127.0.0.1:<free port> <storage> <extraArgs>`; its output
  /// goes to serve.out in the data folder.
  ServerProcess(const std::string& command, const BenchStorage& storage,
                const std::vector<std::string>& extraArgs);
  ~ServerProcess();  // stops it
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// True once GET /v1/health answers 200 (waits up to 30 s); false explains on stderr.
  bool start();
  /// SIGTERM, then SIGKILL after 15 s.
  void stop();

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  ServerMemory memory() const;
  /// Its soft limit of open files (`ulimit -n` as the server sees it).
  long openFileLimit() const;

 private:
  std::vector<std::string> argv_;
  std::string outputFile_;
  int port_ = 0;
  pid_t pid_ = -1;
};

/// Runs a program to its end (output to stderr); its exit status, or -1.
int runProgram(const std::vector<std::string>& argv);

/// "load average A B C on N cores": other work on the machine skews every figure.
std::string machineLoad();

/// Raises this process's soft limit of open files to its hard limit (children inherit it);
/// answers the limit now in force.
long raiseOpenFileLimit();

}  // namespace tivrel::bench
