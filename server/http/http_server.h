#pragma once
// tivrel-server's HTTP/1.1 transport: Boost.Beast on Boost.Asio, one coroutine per connection
// on a few event-loop threads, so an idle, slow or streaming connection costs a socket and a
// few KiB, not a thread. Routes run on a pool of threads of their own (they may wait on
// storage), so a busy route never holds up reading. Every limit is enforced while reading,
// before memory is spent on what is over it.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/http/router.h"

namespace tivrel::server::http {

struct TransportLimits {
  std::size_t headerBytes = 16 * 1024;           ///< the request line and headers; more: 431
  std::size_t headerCount = 100;                 ///< header fields; more: 431
  std::chrono::milliseconds requestTime{10000};  ///< to send a whole request; later: closed
  std::chrono::milliseconds idleTime{5000};      ///< between requests on one connection
  std::chrono::milliseconds writeTime{30000};    ///< for the client to take one answer or event
  std::size_t maxConnections = 10000;            ///< open at once; more: 503 at once
  std::size_t maxConnectionsPerAddress = 256;    ///< from one client address; more: 429
  /// Bytes of answers that the clients of one address have not taken yet (held until they
  /// read them); an answer that would go over ends its connection with the rest unsent.
  std::size_t unsentBytesPerAddress = 4 * 1024 * 1024;
  std::size_t unsentBytes = 64 * 1024 * 1024;  ///< the same for every client together
};

class HttpServer {
 public:
  /// routeThreads: requests answered at once (each route call holds one while it runs).
  HttpServer(Router router, TransportLimits limits, int routeThreads);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds host:port (0: an ephemeral port) and serves; false when it cannot bind.
  bool listen(const std::string& host, int port);
  /// Stops accepting, closes idle and reading connections and ends event streams at once,
  /// lets answers being made or written finish, then stops the threads. Idempotent.
  void stop();
  /// The port listened on.
  int port() const;
  /// Connections open now.
  std::size_t openConnections() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tivrel::server::http
