/*
 * Reads the message stream on a background thread and lets the test thread wait for what arrives.
 * The reader appends each chunk to text_ and finally sets ended_, both under mutex_, and signals
 * changed_ each time; the waiting methods sleep on that signal for at most kPatience. Closing goes
 * the other way, through closing_, which the reader sees when the next bytes come in.
 */
#include "tests/server_accounts/stream_reader.h"

namespace tivrel::server::testing {

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

StreamReader::StreamReader(int port, const std::string& lastEventId, const std::string& token)
    : client_("127.0.0.1", port) {
  // Longer than kPatience, so a quiet stream does not time out before a wait begun at its start
  // gives up.
  client_.set_read_timeout(30, 0);
  thread_ = std::thread([this, lastEventId, token] {
    httplib::Headers headers;
    if (!lastEventId.empty()) headers.emplace("Last-Event-ID", lastEventId);
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    client_.Get("/v1/messages/stream", headers, [this](const char* data, std::size_t length) {
      std::lock_guard lock(mutex_);
      text_.append(data, length);
      changed_.notify_all();
      return !closing_;
    });
    // Reached however the request finishes, a failed connection included, so waiters are released
    // early.
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  });
}

StreamReader::~StreamReader() { close(); }

bool StreamReader::waitFor(const std::string& part) {
  std::unique_lock lock(mutex_);
  const auto found = [&] { return text_.find(part) != std::string::npos; };
  changed_.wait_for(lock, kPatience, [&] { return found() || ended_; });
  // Searches again after the wait, so text that arrived just before the stream ended still counts.
  return found();
}

bool StreamReader::waitForEnd() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kPatience, [&] { return ended_; });
}

std::vector<nlohmann::json> StreamReader::notifications() {
  std::lock_guard lock(mutex_);
  std::vector<nlohmann::json> found;
  const std::string marker = "event: notification\ndata: ";
  for (auto at = text_.find(marker); at != std::string::npos; at = text_.find(marker, at + 1)) {
    const auto start = at + marker.size();
    found.push_back(nlohmann::json::parse(text_.substr(start, text_.find('\n', start) - start)));
  }
  return found;
}

std::string StreamReader::text() {
  std::lock_guard lock(mutex_);
  return text_;
}

void StreamReader::close() {
  {
    // The lock must be released before the join: the reader needs it to see closing_ and to set
    // ended_, so holding it would deadlock.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  // After an explicit close() the thread is no longer joinable, which makes the destructor's
  // second call harmless.
  if (thread_.joinable()) thread_.join();
}

}  // namespace tivrel::server::testing
