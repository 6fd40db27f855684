#pragma once
// One SQLite connection with cached prepared statements. A connection is used by one thread
// at a time; failures throw std::runtime_error with SQLite's message.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tivrel::server {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* statement);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  /// Binds text to the 1-based parameter.
  SqliteStatement& bind(int index, std::string_view text);
  /// Binds bytes as a blob.
  SqliteStatement& bindBlob(int index, std::string_view bytes);
  /// Binds an integer.
  SqliteStatement& bind(int index, std::int64_t value);
  /// Clears the last run and its bindings.
  void reset();
  /// Steps once; true while a row is available.
  bool step();
  /// Runs to completion (for statements without rows).
  void run();
  /// Column of the current row as text (blobs as their bytes).
  std::string text(int column) const;
  /// Column of the current row as an integer.
  std::int64_t integer(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_;
};

class SqliteConnection {
 public:
  /// Opens (creating) the file with WAL, synchronous FULL and a busy timeout.
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  /// Runs one or more statements without parameters.
  void exec(const std::string& sql);
  /// The cached statement for this SQL, reset and with its bindings cleared.
  SqliteStatement& prepare(const std::string& sql);
  /// Resets every cached statement, ending the read transaction an unfinished one holds.
  void resetAll();
  /// Rows changed by the last statement.
  int changes() const;

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, SqliteStatement> statements_;
};

}  // namespace tivrel::server
