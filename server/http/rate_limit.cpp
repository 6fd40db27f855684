/*
 * Keeps one token bucket per key and refills it from the time passed since its last use, so no
 * timer runs. take() refills and spends under one mutex. The wrapper from rateLimited() calls it
 * first, and the wrapped handler runs only when a token was free.
 */
#include "server/http/rate_limit.h"

#include <algorithm>
#include <cmath>

#include "server/http/json_reply.h"

namespace tivrel::server::http {
namespace {

// Past this many addresses, those whose buckets are full again are forgotten.
constexpr std::size_t kMaxRemembered = 10000;

}  // namespace

// Zero or less counts as 1, which keeps the division finite. perToken_ is computed from capacity_,
// so capacity_ must stay declared first.
RateLimit::RateLimit(int perMinute, Clock now)
    : capacity_(std::max(1, perMinute)),
      perToken_(std::chrono::duration<double>(60.0 / capacity_)),
      now_(std::move(now)) {}

void RateLimit::refill(Bucket& bucket, std::chrono::steady_clock::time_point now) const {
  const std::chrono::duration<double> passed = now - bucket.updated;
  bucket.tokens = std::min(capacity_, bucket.tokens + passed / perToken_);
  bucket.updated = now;
}

std::optional<std::chrono::seconds> RateLimit::take(const std::string& key) {
  const auto now = now_();
  std::lock_guard lock(mutex_);
  // A full bucket is the same as a new one, so erasing it forgets nothing.
  if (buckets_.size() > kMaxRemembered) {
    for (auto entry = buckets_.begin(); entry != buckets_.end();) {
      refill(entry->second, now);
      entry = entry->second.tokens >= capacity_ ? buckets_.erase(entry) : std::next(entry);
    }
  }
  auto [found, added] = buckets_.try_emplace(key, Bucket{capacity_, now});
  Bucket& bucket = found->second;
  refill(bucket, now);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return std::nullopt;
  }
  // At 30 per minute a token takes 2 s: with 0.25 tokens left the wait is 0.75 * 2 = 1.5, answered
  // as 2.
  const double wait = (1 - bucket.tokens) * perToken_.count();
  // Whole seconds, rounded up (less a rounding error of the division).
  return std::chrono::seconds(static_cast<long>(std::max(1.0, std::ceil(wait - 1e-6))));
}

// Routes wrapped with the same limit object draw on the same buckets.
Handler rateLimited(std::shared_ptr<RateLimit> limit, Handler handler) {
  return [limit = std::move(limit), handler = std::move(handler)](const Request& request,
                                                                  Response& response) {
    if (const auto wait = limit->take(request.remoteAddress)) {
      replyError(response, 429, "too many requests from this address; try again later");
      response.setHeader("Retry-After", std::to_string(wait->count()));
      return;
    }
    handler(request, response);
  };
}

}  // namespace tivrel::server::http
