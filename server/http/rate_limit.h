#pragma once
// A per-key token bucket (keyed by client address): each key may make `perMinute` requests
// at once and then one every 60/perMinute seconds. Routes wrapped in rateLimited() answer 429
// with Retry-After beyond it. Thread-safe.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/http/router.h"

namespace tivrel::server::http {

class RateLimit {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit RateLimit(int perMinute, Clock now = std::chrono::steady_clock::now);
  /// None when key may go on (one of its tokens is used), else how long until it may.
  std::optional<std::chrono::seconds> take(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point updated;
  };
  // Refills the bucket up to now.
  void refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const;

  double capacity_;
  std::chrono::duration<double> perToken_;
  Clock now_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

/// handler behind limit, keyed by the client's address.
Handler rateLimited(std::shared_ptr<RateLimit> limit, Handler handler);

}  // namespace tivrel::server::http
