#pragma once
// An httplib::Server of the tests' own on 127.0.0.1, on a port the system picks. Routes go on
// http() before start(); the destructor (or stop()) stops it and waits for its thread, so an
// owner declares it after everything its handlers use.
#include <httplib.h>

#include <string>
#include <thread>

namespace tivrel::testing {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  /// The server, for its routes and settings.
  httplib::Server& http() { return http_; }
  /// Binds an ephemeral port and returns once the server listens; throws when it cannot bind.
  void start();
  /// Stops the server and waits for its thread; does nothing when it is not running.
  void stop();
  /// The port listened on (0 before start()).
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>".
  std::string baseUrl() const;

 private:
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace tivrel::testing
