#pragma once
// HTTP/1.1 over plain sockets on 127.0.0.1, for the drivers that hold thousands of
// connections in a way no ordinary client would (idle, slow, never reading), and one
// thread that watches what the server sends on all of them.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tivrel::bench {

using Clock = std::chrono::steady_clock;

/// A connected socket (blocking), or -1 when the connection fails or takes over 5 s.
/// `receiveBuffer` > 0 shrinks the receive buffer first, so that a client that never reads
/// stops the server's writes soon; `from` is the local address to connect from (any of
/// 127.0.0.0/8; empty: the kernel's choice).
int connectLocal(int port, int receiveBuffer = 0, const std::string& from = "");
bool sendAll(int fd, std::string_view bytes);

/// The `index`th of the loopback addresses the drivers' clients come from (127.1.x.y, one
/// client address each, up to 64,000), so that limits per client address apply as they
/// would to that many players; the drivers' own requests come from 127.0.0.1.
std::string clientAddress(int index);

/// The status of a response that starts with "HTTP/1.x NNN", else 0.
int statusOf(std::string_view response);

struct Answer {
  int status = 0;  // 0: no answer in time, or the connection failed or closed first
  std::string body;
  double seconds = 0;  // from before connecting to the whole answer (or giving up)
};

/// A keep-alive client connection, opened at the first request and again whenever the
/// server has ended it. Answers are read by their Content-Length, their chunks, or to the end.
class HttpConnection {
 public:
  /// `from`: the local address to connect from, as for connectLocal.
  explicit HttpConnection(int port, std::string from = "");
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  /// `headers` are whole lines ("Name: value\r\n"); Host and Content-Length are added.
  Answer request(const std::string& method, const std::string& target, const std::string& headers,
                 const std::string& body, std::chrono::milliseconds timeout);

 private:
  Answer exchange(const std::string& method, const std::string& target, const std::string& headers,
                  const std::string& body, Clock::time_point deadline);
  void close();

  int port_;
  std::string from_;
  int fd_ = -1;
};

/// One request on a fresh connection ("Connection: close" is added), read to its end.
Answer requestOnce(int port, const std::string& method, const std::string& target,
                   const std::string& extraHeaders, std::chrono::milliseconds timeout);

/// Reads every socket handed to it on one thread (epoll) and reports what comes.
class SocketWatcher {
 public:
  /// `onData(id, bytes)` for bytes read, `onClosed(id)` at end of stream or error; both run
  /// on the watcher's thread.
  SocketWatcher(std::function<void(int, std::string_view)> onData,
                std::function<void(int)> onClosed);
  ~SocketWatcher();
  /// Starts watching `fd` (made non-blocking); it stays the caller's to close afterwards.
  void watch(int fd, int id);

 private:
  void run();
  std::function<void(int, std::string_view)> onData_;
  std::function<void(int)> onClosed_;
  int epoll_ = -1;
  int wake_ = -1;  // an eventfd that ends the loop
  std::thread thread_;
};

/// Sorted-sample percentile (0..100) of seconds; 0 for no samples.
double percentile(std::vector<double> samples, double percent);

}  // namespace tivrel::bench
