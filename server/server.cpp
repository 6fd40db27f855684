#include "server/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/log.h"
#include "server/accepted_connections.h"
#include "server/accounts/accounts.h"
#include "server/accounts/http_reply.h"
#include "server/messages/message_hub.h"
#include "server/private_files.h"
#include "server/service_context.h"
#include "server/storage/database_storage.h"
#include "server/words/daily_words.h"

namespace tivrel::server {

namespace {

// Files are the largest bodies (5 MiB); each route enforces its own, smaller limit.
constexpr std::size_t kMaxPayload = 6 * 1024 * 1024;
// An idle keep-alive connection holds a request thread, so idle ones are closed soon.
constexpr time_t kKeepAliveSeconds = 5;
constexpr std::size_t kKeepAliveRequests = 100000;

// The HTTP server with a listen queue sized for many players connecting at once: the
// library's own queue of 5 drops connection attempts under a burst, and each dropped one
// waits a second for the retry of its handshake.
class HttpServer : public httplib::Server {
 public:
  /// Widens the queue of the bound socket (listening again only changes its length).
  void widenListenQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

std::unique_ptr<Storage> openStorage(const ServerConfig& config) {
  if (!config.databaseUrl.empty())
    return openDatabaseStorage(config.databaseUrl, config.databasePool);
  makePrivateFolder(config.dataDir);
  return openSqliteStorage(sqliteStoragePath(config.dataDir));
}

// Refusals that the HTTP layer makes itself (no route, body too large) answer JSON as well.
void answerJsonErrors(httplib::Server& http) {
  http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    const char* why = response.status == 404   ? "no such route"
                      : response.status == 413 ? "body too large"
                                               : "bad request";
    replyError(response, response.status, why);
  });
  http.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr failure) {
        std::string what = "unknown failure";
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        log::error("[Server] " + request.method + " " + request.path + " failed: " + what);
        replyError(response, 500, "internal error");
      });
}

}  // namespace

struct Server::Impl {
  ServerConfig config;
  std::vector<DamagedOwnFile> damaged;
  std::unique_ptr<Storage> storage;
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<ServiceContext> context;
  std::unique_ptr<DailyWords> dailyWords;
  std::unique_ptr<MessageHub> messages;  // before http, so streams are gone when http goes
  HttpServer http;
  std::thread listener;
  std::atomic<bool> listenEnded = false;
  bool started = false;
  int port = 0;

  bool open() {
    try {
      checkOwnFiles(config, config.repairDamagedFiles, damaged);
      storage = openStorage(config);
      accounts = std::make_unique<Accounts>(config, *storage);
    } catch (const std::exception& failure) {
      log::error(std::string("[Server] cannot open storage or the signing key: ") + failure.what());
      return false;
    }
    messages = std::make_unique<MessageHub>(*storage);
    context = std::make_unique<ServiceContext>(
        ServiceContext{config, *storage, *accounts, messages.get()});
    messages->start();
    dailyWords = std::make_unique<DailyWords>(config, *storage,
                                              [] { return std::chrono::system_clock::now(); });
    if (!dailyWords->start())
      log::error("[Server] the daily words are not written; the other routes still serve");
    return true;
  }

  void configureHttp() {
    const auto threads = static_cast<std::size_t>(std::max(4, config.httpThreads));
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(kMaxPayload);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // Answers leave at once instead of waiting on the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    answerJsonErrors(http);
    registerHealthRoutes(http, *context);
    registerDocumentRoutes(http, *context);
    registerAccountRoutes(http, *context);
    registerFileRoutes(http, *context);
    registerMessageRoutes(http, *context);
    registerWordCheckRoutes(http, *context);
  }

  bool listen() {
    port = config.port == 0
               ? http.bind_to_any_port(config.listenHost)
               : (http.bind_to_port(config.listenHost, config.port) ? config.port : -1);
    if (port <= 0) {
      log::error("[Server] cannot listen on " + config.listenHost + ":" +
                 std::to_string(config.port));
      return false;
    }
    http.widenListenQueue();
    listener = std::thread([this] {
      http.listen_after_bind();
      listenEnded = true;
    });
    // A stop before the listening loop runs would not reach it, so start() returns only once
    // it runs (or has already ended).
    while (!http.is_running() && !listenEnded)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log::info("[Server] listening on http://" + config.listenHost + ":" + std::to_string(port));
    return true;
  }
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

Server::~Server() { stop(); }

bool Server::start() {
  // One start per instance: routes are registered once on the one HTTP server.
  if (impl_->started) return impl_->listener.joinable();
  impl_->started = true;
  if (!impl_->open()) return false;
  impl_->configureHttp();
  return impl_->listen();
}

void Server::stop() {
  if (impl_->messages) impl_->messages->stop();
  if (impl_->listener.joinable()) {
    impl_->http.stop();
    // Idle keep-alive connections would hold the stop for the whole keep-alive time.
    endAcceptedConnections(impl_->port);
    impl_->listener.join();
  }
  if (impl_->dailyWords) impl_->dailyWords->stop();
}

int Server::port() const { return impl_->port; }

const std::vector<DamagedOwnFile>& Server::damagedFiles() const { return impl_->damaged; }

std::string Server::baseUrl() const {
  return "http://" + impl_->config.listenHost + ":" + std::to_string(impl_->port);
}

}  // namespace tivrel::server
