#pragma once
// A client of the message stream that reads on its own thread, and a bounded wait for
// conditions that must come true (reaching the bound fails the test; nothing is timed).
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace tivrel::server::testing {

/// How long a test waits for something that must happen before it fails.
inline constexpr auto kPatience = std::chrono::seconds(10);

/// Polls condition until it holds; false when kPatience passed first.
bool eventually(const std::function<bool()>& condition);

class StreamReader {
 public:
  /// Opens GET /v1/messages/stream on 127.0.0.1:port, with Last-Event-ID and a bearer token
  /// when they are given.
  explicit StreamReader(int port, const std::string& lastEventId = "",
                        const std::string& token = "");
  ~StreamReader();

  /// Waits until the stream holds this text; false if it never came (or the stream ended).
  bool waitFor(const std::string& part);
  /// Waits until the server ends the stream; false if it never did.
  bool waitForEnd();
  /// The "data:" JSON of every notification event so far.
  std::vector<nlohmann::json> notifications();
  /// Everything read so far.
  std::string text();
  /// Drops the connection (at the next bytes the server sends) and waits for the thread.
  void close();

 private:
  httplib::Client client_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  bool closing_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace tivrel::server::testing
