#pragma once
// Storage on a database server, by URL. The PostgreSQL back end is a library of its own
// (tivrel_server_postgres) that registers itself here when a program links it: the operators'
// command does, the game does not, so the game's embedded service on SQLite carries no
// database client.
#include <functional>
#include <memory>
#include <string>

#include "server/storage/storage.h"

namespace tivrel::server {

using DatabaseOpener =
    std::function<std::unique_ptr<Storage>(const std::string& url, int poolSize)>;

/// Makes opener the way to open database URLs; returns true (for a static initialiser).
bool registerDatabaseOpener(DatabaseOpener opener);
/// The storage at url; throws std::runtime_error when this program has no database back end.
std::unique_ptr<Storage> openDatabaseStorage(const std::string& url, int poolSize);

}  // namespace tivrel::server
