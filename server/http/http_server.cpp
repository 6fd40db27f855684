#include "server/http/http_server.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "server/http/json_reply.h"
#include "server/http/keyed_limit.h"

namespace tivrel::server::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
using namespace asio::experimental::awaitable_operators;

constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);
// Bytes asked of the socket at a time.
constexpr std::size_t kReadChunk = 16 * 1024;
// After a refusal, what a client was still sending is read and dropped (up to this much, for
// this long) before the connection closes, so that the client reads the refusal instead of a
// reset.
constexpr std::size_t kMaxDrainBytes = 16 * 1024 * 1024;
constexpr std::chrono::seconds kDrainTime{2};
// How long a stop waits for answers being made before it ends them.
constexpr std::chrono::seconds kStopGrace{5};

std::size_t eventLoopThreads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
}

// One event loop per thread, each told it runs on one thread (which spares it the hand-overs
// between threads that a shared loop makes); connections are dealt out to them in turn.
std::vector<std::unique_ptr<asio::io_context>> makeEventLoops() {
  std::vector<std::unique_ptr<asio::io_context>> loops;
  for (std::size_t i = 0; i < eventLoopThreads(); ++i)
    loops.push_back(std::make_unique<asio::io_context>(1));
  return loops;
}

// Programs the process starts (the game's helpers, the dictionary) do not inherit the socket:
// an inherited copy of the listening one would keep the port taken after the server stops.
void keepFromChildren(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Whether a socket that a wait said was readable really is: a readiness reported while an
// earlier read was being made can wake a later wait, and nothing is there to read then.
bool reallyReadable(tcp::socket& socket) {
  char byte = 0;
  const auto peeked = ::recv(socket.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return peeked >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

using Serializer = bhttp::response_serializer<bhttp::string_body>;

// Sends what the socket takes at once, without waiting; the event loop writes the rest. Safe
// from a route's thread because no operation of the connection's runs on the socket meanwhile.
// Most answers leave here whole, so the client does not wait for the loop to be woken.
void sendWhatFits(tcp::socket& socket, Serializer& serializer) {
  beast::error_code error;
  bool full = false;
  while (!full && !error && !serializer.is_done()) {
    serializer.next(error, [&](beast::error_code&, const auto& buffers) {
      std::array<iovec, 16> parts{};
      std::size_t count = 0;
      for (const auto part : beast::buffers_range_ref(buffers)) {
        if (count == parts.size()) break;
        parts[count++] = {const_cast<void*>(part.data()), part.size()};
      }
      msghdr message{};
      message.msg_iov = parts.data();
      message.msg_iovlen = count;
      const auto sent = ::sendmsg(socket.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent <= 0) {
        full = true;  // or failed: the loop's write meets the same and ends the connection
        return;
      }
      serializer.consume(static_cast<std::size_t>(sent));
    });
  }
}

// Answers a request that no route takes and that has no body.
const Route& noRoute() {
  static const Route none{"", std::regex(), {}, [](const Request&, Response& response) {
                            replyError(response, 404, "no such route");
                          }};
  return none;
}

bool isFormBody(const std::string& contentType) {
  static constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  return contentType.size() >= kForm.size() &&
         std::equal(kForm.begin(), kForm.end(), contentType.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

// One accepted connection. Everything but its places is used on its event loop's thread only.
struct Connection : std::enable_shared_from_this<Connection> {
  Connection(tcp::socket socket, std::string address)
      : stream(std::move(socket)), timer(stream.get_executor()), address(std::move(address)) {}

  beast::tcp_stream stream;
  asio::steady_timer timer;  // an event stream's wait for its next write
  std::string address;
  std::vector<std::shared_ptr<void>> places;  // in the connection limits, given back at the end
  bool answering = false;                     // a route runs, or its answer is being written
  std::atomic<bool> stopping{false};          // the server stops: no further request
  bool woken = false;                         // an event stream has something to write

  // Ends the timer's wait, also one that is about to start (its operation may not have begun
  // when this runs): the timer is set in the past.
  void ring() { timer.expires_at(std::chrono::steady_clock::time_point::min()); }
};

struct HttpServer::Impl {
  Impl(Router router, TransportLimits limits, int routeThreads)
      : router(std::move(router)),
        limits(limits),
        total(limits.maxConnections),
        perAddress(limits.maxConnectionsPerAddress),
        unsent(limits.unsentBytes),
        unsentPerAddress(limits.unsentBytesPerAddress),
        workers(static_cast<std::size_t>(std::max(1, routeThreads))) {}

  const Router router;
  const TransportLimits limits;
  KeyedLimit total;             // one key: every connection
  KeyedLimit perAddress;        // keyed by client address
  KeyedLimit unsent;            // bytes of answers waiting for their clients; one key
  KeyedLimit unsentPerAddress;  // the same, keyed by client address
  mutable std::mutex mutex;
  std::condition_variable allClosed;
  std::map<Connection*, std::weak_ptr<Connection>> open;
  bool stopping = false;
  int port = 0;
  asio::thread_pool workers;
  std::vector<std::unique_ptr<asio::io_context>> eventLoops = makeEventLoops();
  std::size_t nextLoop = 0;  // the loop of the next connection; on the accept strand only
  asio::strand<asio::io_context::executor_type> acceptStrand = asio::make_strand(*eventLoops[0]);
  tcp::acceptor acceptor{acceptStrand};
  std::vector<std::thread> loops;

  awaitable<void> acceptLoop();
  // Runs `work` on a route thread and resumes on the connection's event loop: one hand-over each
  // way (a coroutine spawned on the pool would hop between its threads several times).
  template <typename Work>
  awaitable<void> onRouteThread(Work work) {
    return asio::async_initiate<decltype(asio::use_awaitable), void()>(
        [this, work = std::move(work)](auto resume) {
          asio::post(workers, [work, resume = std::move(resume)]() mutable {
            work();
            asio::post(std::move(resume));
          });
        },
        asio::use_awaitable);
  }
  awaitable<void> serve(std::shared_ptr<Connection> connection);
  awaitable<bool> answerOne(Connection& connection, beast::flat_buffer& buffer);
  awaitable<bool> writeStream(Connection& connection, unsigned version, Response& response);
  awaitable<void> refuse(std::shared_ptr<Connection> connection, int status, std::string why);
  awaitable<void> writeRefusal(Connection& connection, unsigned version, int status,
                               std::string_view why);
  awaitable<void> drainAndClose(Connection& connection);
  void admit(tcp::socket socket);
  void forget(Connection* connection);
};

void HttpServer::Impl::admit(tcp::socket socket) {
  keepFromChildren(socket.native_handle());
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);  // answers leave without waiting on ACKs
  const auto peer = socket.remote_endpoint(ignored);
  auto connection = std::make_shared<Connection>(std::move(socket), peer.address().to_string());
  auto place = total.take("");
  auto addressPlace = place ? perAddress.take(connection->address) : nullptr;
  const auto executor = connection->stream.get_executor();
  if (!place) {
    asio::co_spawn(
        executor,
        refuse(connection, 503, "the server holds all the connections it can; try again later"),
        asio::detached);
    return;
  }
  if (!addressPlace) {
    asio::co_spawn(executor, refuse(connection, 429, "too many connections from this address"),
                   asio::detached);
    return;
  }
  connection->places = {std::move(place), std::move(addressPlace)};
  {
    std::lock_guard lock(mutex);
    if (stopping) return;  // accepted while the stop closed the others: closed here
    open.emplace(connection.get(), connection);
  }
  asio::co_spawn(executor, serve(connection),
                 [this, key = connection.get()](std::exception_ptr failure) {
                   if (!failure) return;
                   try {
                     std::rethrow_exception(failure);
                   } catch (const std::exception& e) {
                     log::error(std::string("[Server] a connection failed: ") + e.what());
                   }
                   forget(key);
                 });
}

void HttpServer::Impl::forget(Connection* connection) {
  std::lock_guard lock(mutex);
  open.erase(connection);
  if (open.empty()) allClosed.notify_all();
}

awaitable<void> HttpServer::Impl::acceptLoop() {
  while (acceptor.is_open()) {
    auto& loop = *eventLoops[nextLoop++ % eventLoops.size()];
    auto accepted = acceptor.async_accept(loop.get_executor(), kNoThrow);
    auto [error, socket] = co_await std::move(accepted);
    if (!error) {
      admit(std::move(socket));
      continue;
    }
    if (!acceptor.is_open()) break;
    // Out of descriptors or such: wait a little instead of spinning.
    asio::steady_timer pause(acceptStrand, std::chrono::milliseconds(50));
    auto paused = pause.async_wait(kNoThrow);
    co_await std::move(paused);
  }
}

awaitable<void> HttpServer::Impl::serve(std::shared_ptr<Connection> connection) {
  Connection& c = *connection;
  beast::flat_buffer buffer(limits.headerBytes + kReadChunk);
  while (!c.stopping) {
    if (buffer.size() == 0) {
      // Idle between requests, holding no buffer: the keep-alive time, then the whole
      // request's time from its first byte.
      buffer.shrink_to_fit();
      c.timer.expires_after(limits.idleTime);
      auto idle = c.timer.async_wait(kNoThrow);
      auto ready = c.stream.socket().async_wait(tcp::socket::wait_read, kNoThrow);
      auto either = std::move(idle) || std::move(ready);
      const auto woke = co_await std::move(either);
      if (woke.index() == 0 || std::get<0>(std::get<1>(woke)) || c.stopping) break;
      if (!reallyReadable(c.stream.socket())) continue;
      c.stream.expires_after(limits.requestTime);
      auto reading = c.stream.async_read_some(buffer.prepare(kReadChunk), kNoThrow);
      auto [error, bytes] = co_await std::move(reading);
      if (error || c.stopping) break;
      buffer.commit(bytes);
    }
    c.stream.expires_after(limits.requestTime);
    auto answering = answerOne(c, buffer);
    if (!co_await std::move(answering)) break;
  }
  beast::error_code ignored;
  c.stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  c.stream.close();
  forget(&c);
}

awaitable<bool> HttpServer::Impl::answerOne(Connection& c, beast::flat_buffer& buffer) {
  bhttp::request_parser<bhttp::string_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
  parser.body_limit(boost::none);  // each route's own limit applies once its route is known
  {
    auto reading = bhttp::async_read_header(c.stream, buffer, parser, kNoThrow);
    auto [error, bytes] = co_await std::move(reading);
    if (error == bhttp::error::header_limit) {
      auto refusing = writeRefusal(c, 11, 431, "the request's headers are too large");
      co_await std::move(refusing);
      co_return false;
    }
    if (error == bhttp::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::eof ||
        error == asio::error::connection_reset)
      co_return false;
    if (error) {
      auto refusing = writeRefusal(c, 11, 400, "bad request");
      co_await std::move(refusing);
      co_return false;
    }
  }
  auto& head = parser.get();
  const unsigned version = head.version();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > limits.headerCount) {
    auto refusing = writeRefusal(c, version, 431, "the request has too many header fields");
    co_await std::move(refusing);
    co_return false;
  }
  Request request;
  request.method = std::string(head.method_string());
  const std::string_view target = head.target();
  const std::size_t question = std::min(target.find('?'), target.size());
  request.path = decodeUrl(target.substr(0, question), false);
  if (question < target.size()) addUrlEncodedFields(target.substr(question + 1), request.params);
  const Route* route = router.find(request.method, request.path, request.matches);
  if (!route && !parser.is_done()) {
    // An unread body would be taken for the next request, so the connection ends with it.
    auto refusing = writeRefusal(c, version, 404, "no such route");
    co_await std::move(refusing);
    co_return false;
  }
  if (!route) route = &noRoute();
  const std::size_t maxBody = route->limits.maxBody;
  if (head.has_content_length() && *parser.content_length() > maxBody) {
    auto refusing = writeRefusal(c, version, 413,
                                 "the body is larger than " + std::to_string(maxBody) + " bytes");
    co_await std::move(refusing);
    co_return false;
  }
  parser.body_limit(maxBody);  // a chunked body stops at the limit too
  if (!parser.is_done()) {
    if (beast::iequals(head[bhttp::field::expect], "100-continue")) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      auto writing = asio::async_write(c.stream, asio::buffer(kContinue), kNoThrow);
      auto [error, bytes] = co_await std::move(writing);
      if (error) co_return false;
    }
    auto reading = bhttp::async_read(c.stream, buffer, parser, kNoThrow);
    auto [error, bytes] = co_await std::move(reading);
    if (error == bhttp::error::body_limit) {
      auto refusing = writeRefusal(c, version, 413,
                                   "the body is larger than " + std::to_string(maxBody) + " bytes");
      co_await std::move(refusing);
      co_return false;
    }
    if (error) co_return false;  // too slow, gone or malformed: nothing to answer
  }
  auto message = parser.release();
  for (const auto& field : message)
    request.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  request.body = std::move(message.body());
  if (isFormBody(request.header("Content-Type"))) addUrlEncodedFields(request.body, request.params);
  request.remoteAddress = c.address;

  Response response;
  bhttp::response<bhttp::string_body> answer;
  std::optional<Serializer> serializer;
  c.answering = true;
  // The route runs on a route thread, which also sends its answer (all of it, usually).
  auto running = onRouteThread([&] {
    try {
      route->handler(request, response);
    } catch (const std::exception& failure) {
      log::error("[Server] " + request.method + " " + request.path + " failed: " + failure.what());
      response = Response{};
      replyError(response, 500, "internal error");
    }
    if (response.stream) return;
    answer = {static_cast<bhttp::status>(response.status), version};
    if (!response.contentType.empty()) answer.set(bhttp::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers) answer.insert(name, value);
    answer.body() = std::move(response.body);
    answer.keep_alive(message.keep_alive() && !c.stopping);
    answer.prepare_payload();
    if (request.method == "HEAD") answer.body().clear();  // the length stays that of the body
    sendWhatFits(c.stream.socket(), serializer.emplace(answer));
  });
  co_await std::move(running);
  if (response.stream) {
    // A stream is the connection's last answer: what was read after its request goes.
    buffer.clear();
    buffer.shrink_to_fit();
    auto streaming = writeStream(c, version, response);
    co_return co_await std::move(streaming);
  }
  beast::error_code error;
  if (!serializer->is_done()) {
    // What the client has not taken stays in memory until it does (or the write time
    // passes): bounded per address and in all, so never-reading clients cannot pile it up.
    // (An answer larger than a limit counts as the limit: alone it may still be held.)
    const std::size_t held = answer.body().size();
    auto place = unsent.take("", std::min(held, limits.unsentBytes));
    auto addressPlace =
        place ? unsentPerAddress.take(c.address, std::min(held, limits.unsentBytesPerAddress))
              : nullptr;
    if (!addressPlace) co_return false;
    c.stream.expires_after(limits.writeTime);
    auto writing = bhttp::async_write(c.stream, *serializer, kNoThrow);
    error = std::get<0>(co_await std::move(writing));
  }
  c.answering = false;
  co_return !error && answer.keep_alive();
}

awaitable<bool> HttpServer::Impl::writeStream(Connection& c, unsigned version, Response& response) {
  bhttp::response<bhttp::empty_body> head{static_cast<bhttp::status>(response.status), version};
  head.set(bhttp::field::content_type, response.contentType);
  for (const auto& [name, value] : response.headers) head.insert(name, value);
  head.keep_alive(false);
  head.chunked(true);
  bhttp::response_serializer<bhttp::empty_body> serializer{head};
  c.stream.expires_after(limits.writeTime);
  {
    auto writing = bhttp::async_write_header(c.stream, serializer, kNoThrow);
    auto [error, bytes] = co_await std::move(writing);
    if (error) co_return false;
  }
  EventStream& events = *response.stream;
  events.open([weak = c.weak_from_this()] {
    const auto connection = weak.lock();
    if (!connection) return;
    asio::post(connection->stream.get_executor(), [connection] {
      connection->woken = true;
      connection->ring();
    });
  });
  bool heartbeatDue = false;
  while (true) {
    c.woken = false;
    const auto text = c.stopping ? std::nullopt : events.next(heartbeatDue);
    heartbeatDue = false;
    c.stream.expires_after(limits.writeTime);
    if (!text) {
      auto ending = asio::async_write(c.stream, bhttp::make_chunk_last(), kNoThrow);
      co_await std::move(ending);
      co_return false;
    }
    if (!text->empty()) {
      auto writing = asio::async_write(c.stream, bhttp::make_chunk(asio::buffer(*text)), kNoThrow);
      auto [error, bytes] = co_await std::move(writing);
      if (error) co_return false;
    }
    if (c.woken || c.stopping) continue;
    // Waits for a wake, the heartbeat, or the client: a client that closes (or sends
    // anything) ends its stream at once, so its place is free again.
    c.stream.expires_never();
    c.timer.expires_after(events.heartbeat());
    auto timerWait = c.timer.async_wait(kNoThrow);
    auto peerWait = c.stream.socket().async_wait(tcp::socket::wait_read, kNoThrow);
    auto either = std::move(timerWait) || std::move(peerWait);
    const auto which = co_await std::move(either);
    if (which.index() == 1) {
      if (reallyReadable(c.stream.socket())) co_return false;
      continue;
    }
    heartbeatDue = !c.woken && !std::get<0>(std::get<0>(which));
  }
}

awaitable<void> HttpServer::Impl::writeRefusal(Connection& c, unsigned version, int status,
                                               std::string_view why) {
  Response refusal;
  replyError(refusal, status, why);
  bhttp::response<bhttp::string_body> answer{static_cast<bhttp::status>(status), version};
  answer.set(bhttp::field::content_type, refusal.contentType);
  if (status == 429 || status == 503) answer.set(bhttp::field::retry_after, "1");
  answer.body() = std::move(refusal.body);
  answer.keep_alive(false);
  answer.prepare_payload();
  c.stream.expires_after(limits.writeTime);
  auto writing = bhttp::async_write(c.stream, answer, kNoThrow);
  auto [error, bytes] = co_await std::move(writing);
  if (!error) {
    auto draining = drainAndClose(c);
    co_await std::move(draining);
  }
}

awaitable<void> HttpServer::Impl::drainAndClose(Connection& c) {
  beast::error_code ignored;
  c.stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  c.stream.expires_after(kDrainTime);
  std::array<char, kReadChunk> dropped;
  for (std::size_t drained = 0; drained < kMaxDrainBytes;) {
    auto reading = c.stream.async_read_some(asio::buffer(dropped), kNoThrow);
    auto [error, bytes] = co_await std::move(reading);
    if (error) break;
    drained += bytes;
  }
  c.stream.close();
}

awaitable<void> HttpServer::Impl::refuse(std::shared_ptr<Connection> connection, int status,
                                         std::string why) {
  auto refusing = writeRefusal(*connection, 11, status, why);
  co_await std::move(refusing);
}

HttpServer::HttpServer(Router router, TransportLimits limits, int routeThreads)
    : impl_(std::make_unique<Impl>(std::move(router), limits, routeThreads)) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::listen(const std::string& host, int port) {
  Impl& impl = *impl_;
  beast::error_code error;
  tcp::resolver resolver(*impl.eventLoops[0]);
  const auto found = resolver.resolve(host, std::to_string(port), error);
  if (error || found.empty()) return false;
  const tcp::endpoint endpoint = found.begin()->endpoint();
  impl.acceptor.open(endpoint.protocol(), error);
  if (!error) keepFromChildren(impl.acceptor.native_handle());
  if (!error) impl.acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) impl.acceptor.bind(endpoint, error);
  if (!error) impl.acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    impl.acceptor.close(error);
    return false;
  }
  impl.port = impl.acceptor.local_endpoint(error).port();
  // Answers (a picture, a word list) are made whole on the route threads: with the allocator's
  // sliding threshold, each freed one raises the size below which blocks come from the
  // threads' heaps, which then keep them; a fixed threshold gives large answers back at once.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  asio::co_spawn(impl.acceptStrand, impl.acceptLoop(), asio::detached);
  for (auto& loop : impl.eventLoops)
    impl.loops.emplace_back([loop = loop.get()] {
      const auto keepRunning = asio::make_work_guard(*loop);  // also while it has no connection
      loop->run();
    });
  return true;
}

void HttpServer::stop() {
  Impl& impl = *impl_;
  std::vector<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(impl.mutex);
    if (impl.stopping) return;
    impl.stopping = true;
    for (const auto& [key, weak] : impl.open)
      if (auto connection = weak.lock()) connections.push_back(std::move(connection));
  }
  if (impl.loops.empty()) return;
  asio::post(impl.acceptStrand, [&impl] {
    beast::error_code ignored;
    impl.acceptor.close(ignored);
  });
  for (auto& connection : connections)
    asio::post(connection->stream.get_executor(), [connection] {
      connection->stopping = true;
      connection->ring();
      if (!connection->answering) connection->stream.cancel();
    });
  connections.clear();
  {
    std::unique_lock lock(impl.mutex);
    impl.allClosed.wait_for(lock, kStopGrace, [&impl] { return impl.open.empty(); });
  }
  for (auto& loop : impl.eventLoops) loop->stop();
  for (auto& loop : impl.loops) loop.join();
  impl.workers.join();
  beast::error_code ignored;
  impl.acceptor.close(ignored);  // in case the stop came before the accept loop's close ran
}

int HttpServer::port() const { return impl_->port; }

std::size_t HttpServer::openConnections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open.size();
}

}  // namespace tivrel::server::http
