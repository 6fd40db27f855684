#pragma once
// An HTTP peer of the tests' own on 127.0.0.1 (an ephemeral port) that answers the shapes a
// client must cope with: success, an error status, a malformed body, an answer held back
// until the test releases it, a connection dropped mid-answer, an echo of the request, a
// stream sent in pieces, and a message stream that sends one message per connection and
// closes.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/local_http_server.h"

namespace tivrel::testing {

class LocalPeer {
 public:
  LocalPeer();
  ~LocalPeer();
  /// "http://127.0.0.1:<port>".
  std::string baseUrl() const { return server_.baseUrl(); }
  /// The Last-Event-ID header of each connection to the message stream so far ("" when none).
  std::vector<std::string> lastEventIdsSeen();
  /// Lets answers held back by "/held" go (they answer 200 "late").
  void releaseHeld();

 private:
  void registerRoutes(httplib::Server& http);
  std::mutex mutex_;
  std::condition_variable released_;
  bool isReleased_ = false;
  int streamConnections_ = 0;
  std::vector<std::string> lastEventIds_;
  LocalHttpServer server_;
};

}  // namespace tivrel::testing
