/*
 * Drives a blocking IPv4 stream socket by hand: the constructor binds the chosen local address and
 * connects to loopback, and send and read then work on that one descriptor. A descriptor of -1
 * stands for a failed setup, and both calls then return at once. After a read meets the end of the
 * stream or an error, later reads return an empty string without waiting.
 */
#include "tests/support/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tivrel::testing {

RawConnection::RawConnection(int port, const std::string& from, int receiveBuffer) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before connect, because the window scale TCP offers in its handshake depends on the
  // receive buffer.
  if (fd_ >= 0 && receiveBuffer > 0)
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // The port stays 0, so the kernel picks a free one.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
      ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the whole
    // test process.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return fd_ >= 0;
}

std::string RawConnection::read(std::chrono::milliseconds wait, std::string_view until) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (fd_ >= 0 && !ended_ && (until.empty() || text.find(until) == std::string::npos)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd_, POLLIN, 0};
    // Waiting only for the time left keeps a trickle of small arrivals from stretching the total
    // wait.
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[16384];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
      ended_ = true;
    else
      text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

int RawConnection::status(const std::string& answer) {
  if (answer.compare(0, 5, "HTTP/") != 0) return 0;
  const auto space = answer.find(' ');
  return space == std::string::npos ? 0 : std::atoi(answer.c_str() + space + 1);
}

}  // namespace tivrel::testing
