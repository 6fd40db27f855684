/*
 * A proxy on the loopback interface that forwards HTTP requests to an upstream port and passes,
 * delays, drops or cuts the answers. One thread accepts connections, and each connection gets a
 * thread running serve(), which handles its requests one after another. For an ordinary request
 * draw() picks the fate from the seeded generator once the answer's head has arrived. The mutex
 * guards the generator, the settings, and the lists of open sockets and threads that the
 * destructor uses to stop everything.
 */
#include "bench/faults/fault_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

namespace tivrel::faults {
namespace {

// Bounds on what one message may make the proxy hold. The head's limit is checked before each
// further read, so the buffer can pass it by up to one chunk.
constexpr size_t kMostHead = 64 * 1024;
constexpr size_t kMostBody = 16u << 20;

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into a false result instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool sendAll(int fd, const std::string& text) { return sendAll(fd, text.data(), text.size()); }

// Reads into `buffer` until it holds `want` bytes; false at the end of the stream.
bool readUpTo(int fd, std::string& buffer, size_t want) {
  char chunk[16384];
  while (buffer.size() < want) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

// One message head (request or answer) taken from the front of `buffer`, reading more as needed.
std::optional<std::string> readHead(int fd, std::string& buffer) {
  char chunk[16384];
  for (;;) {
    // The buffer is searched before any read, since the previous read may already have brought in
    // this head. Whatever follows the blank line stays in the buffer as the start of the body.
    if (const auto end = buffer.find("\r\n\r\n"); end != std::string::npos) {
      std::string head = buffer.substr(0, end + 4);
      buffer.erase(0, end + 4);
      return head;
    }
    if (buffer.size() > kMostHead) return std::nullopt;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The value of header `name` (lower case) in a head, lower-cased; "" when absent.
std::string header(const std::string& head, const std::string& name) {
  const std::string text = lower(head);
  // The leading line break ties the name to the start of a line, so "content-length" does not
  // match inside "x-content-length". It also means that the request or status line itself is not
  // searched as a header.
  const std::string key = "\r\n" + name + ":";
  const auto at = text.find(key);
  if (at == std::string::npos) return "";
  const auto start = text.find_first_not_of(" \t", at + key.size());
  const auto end = text.find("\r\n", at + key.size());
  if (start == std::string::npos || start >= end) return "";
  return text.substr(start, end - start);
}

// Twelve digits at most keep stoull from overflowing. A missing value, one with other characters
// and one above kMostBody all give no length.
std::optional<size_t> contentLength(const std::string& head) {
  const std::string value = header(head, "content-length");
  if (value.empty() || value.size() > 12 || !std::all_of(value.begin(), value.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return std::nullopt;
  const size_t length = std::stoull(value);
  if (length > kMostBody) return std::nullopt;
  return length;
}

// Copies bytes both ways until either side closes.
void tunnel(int a, int b) {
  pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  char chunk[16384];
  for (;;) {
    if (::poll(fds, 2, 1000) < 0) return;
    for (int i = 0; i < 2; ++i) {
      // Hang-ups and errors are read as well: recv() then reports the end and the tunnel closes,
      // where skipping them would leave poll() returning at once again and again.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
      if (n <= 0 || !sendAll(fds[1 - i].fd, chunk, static_cast<size_t>(n))) return;
    }
  }
}

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

FaultProxy::FaultProxy(int upstreamPort, std::uint64_t seed)
    : upstreamPort_(upstreamPort), plan_(seed) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  // The port is left at zero, so the system picks a free one; getsockname() then writes it back
  // into `address`, from where port_ is taken.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 128) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return;
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

FaultProxy::~FaultProxy() {
  // The flag is set before the shutdown, so the acceptor sees it when accept4() fails and leaves
  // its loop. Once it has been joined, no new connections or threads can be added to the lists.
  stopping_ = true;
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Shutting the sockets down wakes threads blocked in recv(); closing them stays with serve().
    // The threads are moved out and joined after the lock is released, because serve() needs the
    // same mutex to finish.
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    threads.swap(threads_);
  }
  for (auto& thread : threads) thread.join();
  if (listener_ >= 0) ::close(listener_);
}

void FaultProxy::setFaultRate(double rate) {
  std::lock_guard lock(mutex_);
  faultRate_ = rate;
}

void FaultProxy::acceptLoop() {
  while (!stopping_) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (stopping_) return;
      continue;
    }
    std::lock_guard lock(mutex_);
    open_.push_back(client);
    threads_.emplace_back([this, client] { serve(client); });
  }
}

void FaultProxy::setDropAnswersOf(std::string part) {
  std::lock_guard lock(mutex_);
  dropAnswersOf_ = std::move(part);
}

Plan FaultProxy::draw(const std::string& request) {
  std::lock_guard lock(mutex_);
  std::uniform_real_distribution<double> unit(0, 1);
  // Every request takes the same number of draws, so the plan of request n is fixed by the seed.
  const double roll = unit(plan_), kind = unit(plan_), amount = unit(plan_);
  Plan plan;
  // A rate of 0 gives no random faults, as the roll is not below 0. With a rate of 0.3, the draws
  // 0.1, 0.2 and 0.5 mean a delay of 300 + 1850 = 2150 ms; with 0.5 as the second draw the answer
  // is dropped instead.
  if (roll < faultRate_) {
    plan.fate = kind < 1.0 / 3 ? Fate::Delay : kind < 2.0 / 3 ? Fate::Drop : Fate::Cut;
    plan.delayMs = 300 + static_cast<int>(amount * 3700);
    plan.share = amount;
  }
  // Applied after the draws, so that switching this on or off does not shift the random sequence.
  // The text may match anywhere in the request's head and overrides the fate drawn.
  if (!dropAnswersOf_.empty() && request.find(dropAnswersOf_) != std::string::npos)
    plan.fate = Fate::Drop;
  return plan;
}

// Every call counts a request, whatever its fate, so the answers passed on unharmed are the
// requests less the other three counts.
void FaultProxy::countFate(Fate fate) {
  ++counts_.requests;
  if (fate == Fate::Delay) ++counts_.delayed;
  if (fate == Fate::Drop) ++counts_.dropped;
  if (fate == Fate::Cut) ++counts_.cut;
}

void FaultProxy::serve(int client) {
  const int upstream = connectTo(upstreamPort_);
  if (upstream >= 0) {
    std::lock_guard lock(mutex_);
    open_.push_back(upstream);
  }
  std::string fromClient, fromUpstream;
  while (upstream >= 0 && !stopping_) {
    const auto request = readHead(client, fromClient);
    if (!request) break;
    const bool stream = request->find(" /v1/messages/stream") != std::string::npos ||
                        header(*request, "transfer-encoding") != "";
    if (stream) {
      // Bytes read past the head sit in the buffer, where the tunnel would not see them, so they
      // are sent on first.
      if (sendAll(upstream, *request) && sendAll(upstream, fromClient)) tunnel(client, upstream);
      break;
    }
    const size_t bodySize = contentLength(*request).value_or(0);
    if (!readUpTo(client, fromClient, bodySize)) break;
    const std::string body = fromClient.substr(0, bodySize);
    fromClient.erase(0, bodySize);
    // The request reaches the upstream whatever happens to its answer. A dropped or cut answer
    // therefore stands for work that may have been done without the client learning of it.
    if (!sendAll(upstream, *request) || !sendAll(upstream, body)) break;

    const auto answerHead = readHead(upstream, fromUpstream);
    if (!answerHead) break;
    const auto answerSize = contentLength(*answerHead);
    // Drawn before the answer's length is looked at, so an answer that is merely passed through
    // uses up its three draws too.
    const Plan plan = draw(*request);
    if (!answerSize) {
      // No length: a stream or an answer that ends with the connection; passed through.
      countFate(Fate::Pass);
      if (sendAll(client, *answerHead) && sendAll(client, fromUpstream)) tunnel(client, upstream);
      break;
    }
    if (!readUpTo(upstream, fromUpstream, *answerSize)) break;
    const std::string answer = *answerHead + fromUpstream.substr(0, *answerSize);
    fromUpstream.erase(0, *answerSize);
    countFate(plan.fate);
    if (plan.fate == Fate::Drop) break;
    if (plan.fate == Fate::Cut) {
      // Sends at least one byte and leaves out at least one, so the client gets a broken answer
      // and not an empty or whole one. For an answer of 101 bytes, a share of 0.5 sends 1 + 50 =
      // 51 bytes.
      const size_t sent =
          1 + static_cast<size_t>(plan.share * static_cast<double>(answer.size() - 1));
      sendAll(client, answer.data(), std::min(sent, answer.size() - 1));
      break;
    }
    if (plan.fate == Fate::Delay)
      std::this_thread::sleep_for(std::chrono::milliseconds(plan.delayMs));
    if (!sendAll(client, answer)) break;
    if (header(*answerHead, "connection") == "close") break;
  }
  // Each socket leaves open_ and is closed under one lock. Otherwise the destructor could shut
  // down a descriptor number that the system had already given to something else.
  std::lock_guard lock(mutex_);
  for (int fd : {client, upstream}) {
    if (fd < 0) continue;
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    ::close(fd);
  }
}

}  // namespace tivrel::faults
