/*
 * Speaks HTTP/1.1 by hand over loopback sockets and, separately, watches many sockets from one
 * epoll thread. A request turns its timeout into one deadline, then connects if no descriptor is
 * held, sends, and reads until the bytes gathered so far parse as a whole answer. The descriptor
 * kept between requests is the only connection state: -1 makes the next exchange connect. The
 * watcher's thread starts in its constructor and is joined in its destructor, so whatever its
 * callbacks use has to outlive the watcher.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tivrel::bench {

int connectLocal(int port, int receiveBuffer, const std::string& from) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Has to come before connect: TCP settles the window scale in the handshake, from the buffer
  // size at that time.
  if (receiveBuffer > 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port is still 0 here, so the kernel picks the local port. The same struct is then
  // overwritten with the server's address.
  if (!from.empty()) {
    if (::inet_pton(AF_INET, from.c_str(), &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
  }
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connecting without blocking bounds the wait when the server's listen queue is full.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // A writable socket only means that the attempt has ended; SO_ERROR tells whether it succeeded.
  // After 5000 ms without an outcome poll gives 0, which counts as a failure.
  if (!connected && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    connected = ::poll(&waiting, 1, 5000) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  if (!connected) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, flags);
  return fd;
}

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return;
    // otherwise SIGPIPE would end the whole process.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    // The kernel may take only part of the bytes, so the view shrinks by what was sent until
    // nothing is left.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string clientAddress(int index) {
  const int bounded = index % 64000;
  return "127.1." + std::to_string(bounded / 250) + "." + std::to_string(bounded % 250 + 1);
}

int statusOf(std::string_view response) {
  // Twelve characters reach just to the end of the code: seven of prefix, the minor version, a
  // space, then three digits at 9. "HTTP/1.1 204" gives 2 * 100 + 0 * 10 + 4.
  if (response.size() < 12 || response.substr(0, 7) != "HTTP/1.") return 0;
  const std::string_view code = response.substr(9, 3);
  if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

namespace {

std::string lowercase(std::string text) {
  // The unsigned char matters: tolower is undefined for negative values other than EOF, which a
  // plain char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The body of a chunked answer starting at `at`, once it is all there.
bool completeChunks(const std::string& received, std::size_t at, std::string& body) {
  // Every call parses from the first chunk again and gathers into a local, so `body` stays
  // untouched until the last chunk is in.
  std::string chunks;
  while (true) {
    const auto lineEnd = received.find("\r\n", at);
    if (lineEnd == std::string::npos) return false;
    // Parsing stops at the first character that is no hex digit, so "1a;x=y" is 26 and a chunk
    // extension is ignored.
    const std::size_t size = std::strtoul(received.c_str() + at, nullptr, 16);
    if (size == 0) {
      // The search starts at the size line's own line break, so "0\r\n\r\n" ends the body at once,
      // while trailer lines delay the end until the blank line after them.
      if (received.find("\r\n\r\n", lineEnd) == std::string::npos) return false;
      body = std::move(chunks);
      return true;
    }
    // The data is followed by a line break of its own, hence the second 2. For "5\r\nhello\r\n" at
    // 0, lineEnd is 1, the data starts at 3, ten bytes are needed and the next chunk starts at 10.
    if (received.size() < lineEnd + 2 + size + 2) return false;
    chunks.append(received, lineEnd + 2, size);
    at = lineEnd + 2 + size + 2;
  }
}

// The body of a complete answer, once `received` holds all of it (by Content-Length, by
// chunks, or to the end of the connection); `keep` tells whether the server keeps the
// connection.
bool complete(const std::string& received, bool closed, std::string& body, bool& keep) {
  const auto headEnd = received.find("\r\n\r\n");
  if (headEnd == std::string::npos) return false;
  // Lowercased because header names are case-insensitive; the body is cut from `received` and
  // keeps its case. The line break put back at the end lets the last header match the patterns
  // below, which need one on both sides.
  const std::string head = lowercase(received.substr(0, headEnd)) + "\r\n";
  keep = head.find("\r\nconnection: close\r\n") == std::string::npos;
  if (head.find("\r\ntransfer-encoding: chunked\r\n") != std::string::npos)
    return completeChunks(received, headEnd + 4, body);
  const auto length = head.find("\r\ncontent-length:");
  // Without a length only the end of the connection marks the end of the body, so the answer stays
  // incomplete until then and the connection can't be kept.
  if (length == std::string::npos) {
    keep = false;
    if (!closed) return false;
    body = received.substr(headEnd + 4);
    return true;
  }
  // 17 is the length of "\r\ncontent-length:"; strtoul skips the space that usually follows.
  const std::size_t size = std::strtoul(head.c_str() + length + 17, nullptr, 10);
  if (received.size() < headEnd + 4 + size) return false;
  body = received.substr(headEnd + 4, size);
  return true;
}

}  // namespace

HttpConnection::HttpConnection(int port, std::string from) : port_(port), from_(std::move(from)) {}

HttpConnection::~HttpConnection() { close(); }

void HttpConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Answer HttpConnection::request(const std::string& method, const std::string& target,
                               const std::string& headers, const std::string& body,
                               std::chrono::milliseconds timeout) {
  const auto start = Clock::now();
  // Noted before the exchange, which opens fd_ itself: only a connection left from an earlier
  // request earns a second try. Both tries share one deadline.
  const bool reused = fd_ >= 0;
  Answer answer = exchange(method, target, headers, body, start + timeout);
  // A kept connection the server has meanwhile ended gives nothing: once more on a new one.
  if (reused && answer.status == 0 && fd_ < 0 && Clock::now() < start + timeout)
    answer = exchange(method, target, headers, body, start + timeout);
  answer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return answer;
}

Answer HttpConnection::exchange(const std::string& method, const std::string& target,
                                const std::string& headers, const std::string& body,
                                Clock::time_point deadline) {
  Answer answer;
  if (fd_ < 0) fd_ = connectLocal(port_, 0, from_);
  if (fd_ < 0) return answer;
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
  // An empty POST or PUT still states a length of 0, so the server knows that no body follows.
  if (!body.empty() || method == "POST" || method == "PUT")
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  std::string received;
  // After a failed send the read loop is skipped, the status stays 0 and the connection is closed
  // below.
  bool closed = !sendAll(fd_, request);
  bool keep = false;
  while (!closed) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{fd_, POLLIN, 0};
    // A timeout or a signal goes back to the top, where the deadline decides whether to wait
    // again.
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[16384];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      closed = true;
    else
      received.append(buffer, static_cast<std::size_t>(got));
    // Also tried after the close, since that is what completes an answer without a length. If the
    // answer is still partial then, the loop ends with status 0.
    if (complete(received, closed, answer.body, keep)) {
      answer.status = statusOf(received);
      break;
    }
  }
  // A connection given up midway can't be reused: the late bytes would be read as the start of the
  // next answer.
  if (answer.status == 0 || !keep) close();
  return answer;
}

Answer requestOnce(int port, const std::string& method, const std::string& target,
                   const std::string& extraHeaders, std::chrono::milliseconds timeout) {
  return HttpConnection(port).request(method, target, extraHeaders + "Connection: close\r\n", "",
                                      timeout);
}

SocketWatcher::SocketWatcher(std::function<void(int, std::string_view)> onData,
                             std::function<void(int)> onClosed)
    : onData_(std::move(onData)),
      onClosed_(std::move(onClosed)),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  epoll_event event{};
  event.events = EPOLLIN;
  // All ones marks the wake-up event; a watched socket would need both id and fd to be -1 to look
  // the same.
  event.data.u64 = ~0ULL;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
  // Started last, because run() uses the callbacks and both descriptors at once.
  thread_ = std::thread([this] { run(); });
}

SocketWatcher::~SocketWatcher() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
  // Joined before the descriptors are closed, as the loop still waits on them until it sees the
  // wake-up.
  thread_.join();
  ::close(wake_);
  ::close(epoll_);
}

void SocketWatcher::watch(int fd, int id) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  // The id goes in the upper half and the fd in the lower: id 3 with fd 7 is 0x0000000300000007.
  // The casts through 32 bits keep a negative value's sign from spilling into the other half.
  event.data.u64 = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32) |
                   static_cast<std::uint32_t>(fd);
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
}

void SocketWatcher::run() {
  std::vector<epoll_event> events(1024);
  char buffer[65536];
  while (true) {
    // A signal gives -1, so the inner loop does nothing and the wait starts again.
    const int count = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), -1);
    for (int i = 0; i < count; ++i) {
      if (events[i].data.u64 == ~0ULL) return;
      const int fd = static_cast<int>(events[i].data.u64 & 0xffffffffULL);
      const int id = static_cast<int>(events[i].data.u64 >> 32);
      bool closed = false;
      // Reads until the socket is empty. This relies on watch() having made it non-blocking;
      // otherwise one quiet socket would hold up all the others.
      while (true) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
          onData_(id, std::string_view(buffer, static_cast<std::size_t>(got)));
          continue;
        }
        if (got < 0 && errno == EINTR) continue;
        closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
      }
      // Taken out of epoll first: an ended socket stays readable and would be reported again at
      // each wait.
      if (closed) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        onClosed_(id);
      }
    }
  }
}

double percentile(std::vector<double> samples, double percent) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Nearest rank, counted from 1: for 10 samples, 95 gives ceil(9.5) = 10, index 9, and 50 gives
  // index 4. The bounds below map 0 to the first sample and anything over 100 to the last.
  const auto rank =
      static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(samples.size())));
  return samples[std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1)];
}

}  // namespace tivrel::bench
