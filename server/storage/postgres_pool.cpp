/*
 * Lends connections to work functions, reusing idle ones and opening others up to the limit. The
 * mutex guards the idle list and the lent count, and is released while connecting and while work
 * runs.
 */
#include "server/storage/postgres_pool.h"

#include <algorithm>
#include <pqxx/pqxx>

namespace tivrel::server {

// A size below 1 counts as 1; otherwise nothing could be lent once the first connection was lost.
PostgresPool::PostgresPool(std::string url, int size)
    : url_(std::move(url)), size_(std::max(1, size)) {
  idle_.push_back(std::make_unique<pqxx::connection>(url_));
}

PostgresPool::~PostgresPool() = default;

std::unique_ptr<pqxx::connection> PostgresPool::take() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || lent_ < size_; });
  // The slot is claimed before unlocking, so callers connecting at once cannot exceed size_
  // together.
  ++lent_;
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    if (connection->is_open()) return connection;
  }
  lock.unlock();
  try {
    return std::make_unique<pqxx::connection>(url_);
  } catch (...) {
    // Frees the claimed slot, which a waiting caller may then use.
    giveBack(nullptr);
    throw;
  }
}

void PostgresPool::giveBack(std::unique_ptr<pqxx::connection> connection) {
  {
    std::lock_guard lock(mutex_);
    --lent_;
    if (connection && connection->is_open()) idle_.push_back(std::move(connection));
  }
  freed_.notify_one();
}

void PostgresPool::with(const std::function<void(pqxx::connection&)>& work) {
  auto connection = take();
  try {
    work(*connection);
  } catch (const pqxx::broken_connection&) {
    giveBack(nullptr);
    throw;
  } catch (...) {
    giveBack(std::move(connection));
    throw;
  }
  giveBack(std::move(connection));
}

}  // namespace tivrel::server
