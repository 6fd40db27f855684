#include "tests/support/local_http_server.h"

#include <chrono>
#include <stdexcept>

namespace tivrel::testing {

LocalHttpServer::LocalHttpServer() {
  // One request per connection: a kept-alive connection would hold up stop() until its
  // keep-alive runs out.
  http_.set_keep_alive_max_count(1);
}

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::start() {
  port_ = http_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the local HTTP server cannot bind a port on 127.0.0.1");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  // A stop() before the listening loop runs never reaches it, and the join would wait forever.
  while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalHttpServer::stop() {
  if (!thread_.joinable()) return;
  http_.stop();
  thread_.join();
}

std::string LocalHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace tivrel::testing
