#pragma once
// A plain TCP connection to a server on 127.0.0.1, for requests no HTTP client would send:
// from another loopback address, half-written, oversized, or never read.
#include <chrono>
#include <string>
#include <string_view>

namespace tivrel::testing {

class RawConnection {
 public:
  /// Connects to 127.0.0.1:port from the local address `from` (any of 127.0.0.0/8);
  /// receiveBuffer > 0 shrinks the receive buffer first (a client that takes little).
  explicit RawConnection(int port, const std::string& from = "127.0.0.1", int receiveBuffer = 0);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  /// Sends all of bytes; false when the server no longer takes them.
  bool send(std::string_view bytes);
  /// Reads what arrives until the server closes, `until` appears or `wait` passes.
  std::string read(std::chrono::milliseconds wait, std::string_view until = {});
  /// Whether the server had closed its end (or reset the connection) by the last read.
  bool ended() const { return ended_; }
  /// The status of an answer's text ("HTTP/1.1 413 ..." gives 413); 0 when there is none.
  static int status(const std::string& answer);

 private:
  int fd_ = -1;
  bool ended_ = false;
};

}  // namespace tivrel::testing
