/*
 * Gives a local HTTP server a fixed set of answers and starts it. The handlers run on the server's
 * threads while the test runs on its own, so mutex_ guards what both touch: the release flag, the
 * connection count and the recorded ids. A held request sleeps on released_ until releaseHeld sets
 * the flag. The flag is not cleared again, so later held requests answer at once.
 */
#include "tests/cloud/local_peer.h"

#include <nlohmann/json.hpp>

namespace tivrel::testing {

LocalPeer::LocalPeer() {
  // Routes go in before the start, so no request can arrive ahead of its handler.
  registerRoutes(server_.http());
  server_.start();
}

LocalPeer::~LocalPeer() {
  // Answers still held back would keep the server from stopping.
  releaseHeld();
}

void LocalPeer::releaseHeld() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a handler that has just found the flag false cannot miss the
    // notification before it sleeps.
    isReleased_ = true;
  }
  released_.notify_all();
}

std::vector<std::string> LocalPeer::lastEventIdsSeen() {
  std::lock_guard lock(mutex_);
  return lastEventIds_;
}

void LocalPeer::registerRoutes(httplib::Server& http) {
  http.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Peer", "local");
    res.set_content(R"({"answer":42})", "application/json");
  });
  http.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(R"({"error":"the peer failed"})", "application/json");
  });
  http.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
    // The object is cut off before its closing brace, so parsing fails although the status reports
    // success.
    res.set_content("{\"answer\": 4", "application/json");
  });
  http.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    // The predicate covers both a release that came before the request and a spurious wakeup.
    released_.wait(lock, [this] { return isReleased_; });
    res.set_content("late", "text/plain");
  });
  http.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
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
  http.Post("/echo", echo);
  http.Put("/echo", echo);
  http.Patch("/echo", echo);
  http.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
    // The provider runs after this handler has returned, so it shares ownership of the counter;
    // each request gets its own.
    auto next = std::make_shared<size_t>(0);
    res.set_chunked_content_provider("text/event-stream", [next](size_t, httplib::DataSink& sink) {
      static const std::string pieces[] = {"one ", "two ", "three"};
      const std::string& piece = pieces[(*next)++];
      sink.write(piece.data(), piece.size());
      if (*next == std::size(pieces)) sink.done();
      return true;
    });
  });
  http.Get("/v1/messages/stream", [this](const httplib::Request& req, httplib::Response& res) {
    int connection = 0;
    {
      std::lock_guard lock(mutex_);
      // Counted and recorded under one lock, so the id at index n - 1 belongs to connection n.
      connection = ++streamConnections_;
      lastEventIds_.push_back(req.get_header_value("Last-Event-ID"));
    }
    const nlohmann::json message = {{"title", std::string("t").append(std::to_string(connection))},
                                    {"body", "b"}};
    // Connection 1 gets a comment block, then id 1 with title "t1". The body is complete at that
    // point, so the answer ends and a client has to reconnect for "t2".
    std::string stream(": subscribed\n\nid: ");
    stream.append(std::to_string(connection)).append("\nevent: notification\ndata: ");
    stream.append(message.dump()).append("\n\n");
    res.set_content(stream, "text/event-stream");
  });
}

}  // namespace tivrel::testing
