#pragma once
// A damaged SQLite storage file: telling it from a sound one, and copying every row that can
// still be read out of it into a fresh file.
#include <cstdint>
#include <optional>
#include <string>

namespace tivrel::server {

/// SQLite's words for what is wrong with the file at path (not a database, or damage that
/// its quick check finds); none when the file is sound or missing. Failures that say nothing
/// of the content (busy, no access) are not damage: opening the storage reports them.
std::optional<std::string> sqliteDamage(const std::string& path);

/// The rows salvageSqliteFile copied, by table.
struct SalvagedRows {
  std::int64_t documents = 0;
  std::int64_t files = 0;
  std::int64_t messages = 0;
};

/// Makes a fresh storage file at `fresh` (absent before) holding every row of the damaged
/// file at `damaged` that SQLite can still read: each table is read in key order from both
/// ends until the damage stops the read, so the rows on either side of a damaged region are
/// kept. The damaged file is read only. Throws std::runtime_error when the fresh file fails.
SalvagedRows salvageSqliteFile(const std::string& damaged, const std::string& fresh);

}  // namespace tivrel::server
