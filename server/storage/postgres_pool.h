#pragma once
// A fixed-size pool of PostgreSQL connections (a libpqxx connection serves one thread at a
// time). Connections are made on first need; a broken one is dropped and remade later.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <string>
#include <vector>

namespace tivrel::server {

class PostgresPool {
 public:
  /// Connects once now, so that a wrong URL fails at start; throws on failure.
  PostgresPool(std::string url, int size);
  ~PostgresPool();
  PostgresPool(const PostgresPool&) = delete;
  PostgresPool& operator=(const PostgresPool&) = delete;
  /// Runs work on a connection of the pool, waiting for a free one.
  void with(const std::function<void(pqxx::connection&)>& work);

 private:
  std::unique_ptr<pqxx::connection> take();
  void giveBack(std::unique_ptr<pqxx::connection> connection);

  std::string url_;
  int size_;
  int lent_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace tivrel::server
