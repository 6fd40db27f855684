#include "tests/cloud/local_peer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace tivrel::testing {

LocalPeer::LocalPeer() : server_(std::make_unique<httplib::Server>()) {
  registerRoutes();
  // One request per connection: a kept-alive connection would hold up stop() for seconds.
  server_->set_keep_alive_max_count(1);
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that has begun listening.
  while (!server_->is_running()) std::this_thread::yield();
}

LocalPeer::~LocalPeer() {
  releaseHeld();
  server_->stop();
  thread_.join();
}

std::string LocalPeer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalPeer::releaseHeld() {
  {
    std::lock_guard lock(mutex_);
    isReleased_ = true;
  }
  released_.notify_all();
}

std::vector<std::string> LocalPeer::lastEventIdsSeen() {
  std::lock_guard lock(mutex_);
  return lastEventIds_;
}

void LocalPeer::registerRoutes() {
  server_->Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Peer", "local");
    res.set_content(R"({"answer":42})", "application/json");
  });
  server_->Get("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(R"({"error":"the peer failed"})", "application/json");
  });
  server_->Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"answer\": 4", "application/json");
  });
  server_->Get("/held", [this](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return isReleased_; });
    res.set_content("late", "text/plain");
  });
  server_->Get("/drop", [](const httplib::Request&, httplib::Response& res) {
    // Promises 100 bytes, sends 5, then closes the connection.
    res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("early", 5);
      return false;
    });
  });
  // Answers with the request's body; what else arrived goes into headers (form fields as
  // ASCII-escaped JSON).
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [name, value] : req.params) params[name] = value;
    res.set_header("X-Echo-Method", req.method);
    res.set_header("X-Echo-Content-Type", req.get_header_value("Content-Type"));
    res.set_header("X-Echo-Marker", req.get_header_value("X-Marker"));
    res.set_header("X-Echo-Params", params.dump(-1, ' ', true));
    res.set_content(req.body, "application/octet-stream");
  };
  server_->Post("/echo", echo);
  server_->Put("/echo", echo);
  server_->Patch("/echo", echo);
  server_->Get("/stream", [](const httplib::Request&, httplib::Response& res) {
    auto next = std::make_shared<size_t>(0);
    res.set_chunked_content_provider("text/event-stream", [next](size_t, httplib::DataSink& sink) {
      static const std::string pieces[] = {"one ", "two ", "three"};
      const std::string& piece = pieces[(*next)++];
      sink.write(piece.data(), piece.size());
      if (*next == std::size(pieces)) sink.done();
      return true;
    });
  });
  server_->Get("/v1/messages/stream", [this](const httplib::Request& req, httplib::Response& res) {
    int connection = 0;
    {
      std::lock_guard lock(mutex_);
      connection = ++streamConnections_;
      lastEventIds_.push_back(req.get_header_value("Last-Event-ID"));
    }
    const nlohmann::json message = {{"title", "t" + std::to_string(connection)}, {"body", "b"}};
    res.set_content(": subscribed\n\nid: " + std::to_string(connection) + "\nevent: notification\ndata: " +
                        message.dump() + "\n\n",
                    "text/event-stream");
  });
}

}  // namespace tivrel::testing
