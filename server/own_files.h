#pragma once
// The service's own files (the SQLite storage file, the token signing key) checked at start.
// A damaged one is never silently replaced: with repair allowed (the game's embedded service,
// `tivrel-server recover`) it is renamed aside and what it still holds is kept; without (a
// standalone server) the start is refused with a message that names the file and the command.
#include <string>
#include <vector>

#include "server/server_config.h"

namespace tivrel::server {

/// A damaged file found at start.
struct DamagedOwnFile {
  std::string path;     // the file as it was named
  std::string keptAs;   // where it was renamed; empty when that failed
  std::string outcome;  // what was kept or made in its place
};

/// The SQLite storage file of a data folder.
std::string sqliteStoragePath(const std::string& dataDir);

/// Checks the storage file (unless PostgreSQL is used) and the signing key. Each damaged file
/// is added to `found` as soon as it is seen; with `repair` it is then kept aside and replaced
/// (the storage by the rows that can still be read, the key by a new one when it is next
/// loaded). Throws std::runtime_error for a damaged file without `repair`, or when the repair
/// fails.
void checkOwnFiles(const ServerConfig& config, bool repair, std::vector<DamagedOwnFile>& found);

}  // namespace tivrel::server
