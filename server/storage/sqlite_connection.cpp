/*
 * Wraps a SQLite connection and its prepared statements, turning error codes into
 * std::runtime_error. A caller gets a statement from prepare, binds its parameters, steps it and
 * reads columns while a row is current. Statements are cached by SQL text, so preparing the same
 * text again returns the same object and ends any use still under way. The connection is opened
 * without SQLite's own mutex, so threads must not use it at the same time.
 */
#include "server/storage/sqlite_connection.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/private_files.h"

namespace tivrel::server {

namespace {
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement)
    : db_(db), statement_(statement) {}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
  // Parameter indexes start at 1.
  if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

void SqliteStatement::reset() {
  // The result repeats the error of the last step, which step has already thrown. A reset keeps
  // the bindings, hence the separate clear, after which unbound parameters read as NULL.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void SqliteStatement::run() {
  while (step()) {
  }
}

std::string SqliteStatement::text(int column) const {
  // Reading as a blob with its byte count keeps embedded zero bytes. NULL and zero-length values
  // both come back as an empty string. Columns count from 0, unlike parameters.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

SqliteConnection::SqliteConnection(const std::string& path) {
  // SQLite gives its -wal and -shm files the mode of the database file.
  if (path != ":memory:") makePrivateFile(path);
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle that has to be closed, and the message is copied
    // first because it belongs to that handle.
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 10000);
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
}

SqliteConnection::~SqliteConnection() {
  // sqlite3_close refuses while prepared statements exist, so the cache is finalized first.
  statements_.clear();
  sqlite3_close(db_);
}

void SqliteConnection::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string why = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw std::runtime_error("sqlite: " + why);
  }
}

SqliteStatement& SqliteConnection::prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
      fail(db_, "prepare");
    found = statements_.try_emplace(sql, db_, statement).first;
  }
  // Also clears what an earlier use left behind when it stopped part way or threw.
  found->second.reset();
  return found->second;
}

// A statement left on a row can hold its read transaction open; resetting them all ends that.
void SqliteConnection::resetAll() {
  for (auto& [sql, statement] : statements_) statement.reset();
}

// Counts the rows of the latest completed INSERT, UPDATE or DELETE, so it must be read before
// another one runs.
int SqliteConnection::changes() const { return sqlite3_changes(db_); }

}  // namespace tivrel::server
