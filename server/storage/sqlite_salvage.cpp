#include "server/storage/sqlite_salvage.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "server/storage/storage.h"

namespace tivrel::server {
namespace {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Db open(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(raw, 10000);
  return db;
}

// A read-only connection that leaves the file as it is on close (no checkpoint of its
// write-ahead log into a damaged file).
Db openUntouched(const std::string& path) {
  Db db = open(path);
  if (!db) return nullptr;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_exec(db.get(), "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
  return db;
}

Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw std::runtime_error("salvage: " + why);
  }
}

// One storage table: its columns, the order of its key, and the rows worth keeping.
struct Table {
  const char* name;
  const char* columns;
  int columnCount;
  const char* ascending;
  const char* descending;
  const char* keep;
};

const Table kTables[] = {
    {"documents", "collection, id, data", 3, "collection, id", "collection DESC, id DESC",
     "json_valid(data)"},
    {"files", "path, content_type, bytes, download_token", 4, "rowid", "rowid DESC", "1"},
    {"messages", "id, title, body", 3, "id", "id DESC", "1"},
};

// Copies the readable rows of one table from the damaged file into the fresh one (each on a
// connection of its own: a read that meets the damage spoils writes on its connection); the
// rows copied.
std::int64_t salvageTable(sqlite3* damaged, sqlite3* db, const Table& table) {
  std::string placeholders;
  for (int i = 1; i <= table.columnCount; ++i) placeholders += (i > 1 ? ", ?" : "?");
  Statement insert = prepare(db, std::string("INSERT OR IGNORE INTO ") + table.name + " (" +
                                     table.columns + ") VALUES (" + placeholders + ")");
  if (!insert) throw std::runtime_error(std::string("salvage: ") + sqlite3_errmsg(db));
  std::int64_t copied = 0;
  for (const char* order : {table.ascending, table.descending}) {
    Statement select =
        prepare(damaged, std::string("SELECT ") + table.columns + " FROM " + table.name +
                             " WHERE " + table.keep + " ORDER BY " + order);
    if (!select) return copied;  // the table itself cannot be read
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
      for (int i = 0; i < table.columnCount; ++i)
        sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(select.get(), i));
      if (sqlite3_step(insert.get()) != SQLITE_DONE)
        throw std::runtime_error(std::string("salvage: ") + sqlite3_errmsg(db));
      copied += sqlite3_changes(db);
      sqlite3_reset(insert.get());
    }
  }
  return copied;
}

}  // namespace

std::optional<std::string> sqliteDamage(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  Db db = openUntouched(path);
  if (!db) return std::nullopt;
  Statement check = prepare(db.get(), "PRAGMA quick_check");
  if (!check) {
    const int rc = sqlite3_errcode(db.get());
    return isDamage(rc) ? std::optional<std::string>(sqlite3_errmsg(db.get())) : std::nullopt;
  }
  std::optional<std::string> damage;
  int rc;
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string line = text ? text : "";
    if (line == "ok" || damage) continue;
    // The first finding, on one line and without the heading of the database's name.
    const std::string heading = "*** in database main ***";
    if (line.rfind(heading, 0) == 0) line.erase(0, heading.size());
    for (char& c : line) {
      if (c == '\n') c = ' ';
    }
    const auto start = line.find_first_not_of(' ');
    damage = start == std::string::npos ? line : line.substr(start);
  }
  if (isDamage(rc)) damage = sqlite3_errmsg(db.get());
  return damage;
}

SalvagedRows salvageSqliteFile(const std::string& damaged, const std::string& fresh) {
  openSqliteStorage(fresh).reset();  // the storage's own tables, empty
  Db db = open(fresh);
  if (!db) throw std::runtime_error("salvage: cannot open " + fresh);
  SalvagedRows rows;
  Db source = openUntouched(damaged);
  if (!source) return rows;  // a file SQLite cannot open has nothing to salvage
  // Reads a file shorter than its header says: the rows that are there.
  sqlite3_exec(source.get(), "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  exec(db.get(), "BEGIN");
  rows.documents = salvageTable(source.get(), db.get(), kTables[0]);
  rows.files = salvageTable(source.get(), db.get(), kTables[1]);
  rows.messages = salvageTable(source.get(), db.get(), kTables[2]);
  exec(db.get(), "COMMIT");
  return rows;
}

}  // namespace tivrel::server
