#pragma once
// Reads a server-sent event stream as it arrives, in pieces cut anywhere.
#include <string>
#include <string_view>
#include <vector>

namespace tivrel::cloud {

/// One dispatched event.
struct ServerSentEvent {
  /// The "event:" field; "message" when the event named none.
  std::string type = "message";
  /// The "data:" lines joined by line breaks.
  std::string data;
  /// The last "id:" seen so far in the stream.
  std::string lastId;
};

class SseParser {
 public:
  /// Takes the next piece of the stream; returns the events it completed, in order.
  std::vector<ServerSentEvent> feed(std::string_view piece);

 private:
  void takeLine(std::string_view line, std::vector<ServerSentEvent>& out);

  std::string line_;
  bool afterCarriageReturn_ = false;
  bool overlong_ = false;
  std::string type_;
  std::string data_;
  bool hasData_ = false;
  std::string lastId_;
};

}  // namespace tivrel::cloud
