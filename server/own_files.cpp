/*
 * Looks for damage in the SQLite storage file and the signing key, and either refuses the start or
 * repairs them. checkOwnFiles() finds the damage and hands handleDamage() a replacement step;
 * handleDamage() throws when repair is off, and otherwise records the file, renames it aside and
 * runs that step. For the storage the step salvages rows into a new file under the old name; for
 * the key it only returns the text to report.
 */
#include "server/own_files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/desktop/datafolder/kept_aside.h"
#include "platform/log.h"
#include "server/accounts/signing_key.h"
#include "server/storage/sqlite_salvage.h"

namespace tivrel::server {
namespace {

namespace fs = std::filesystem;

// The command that repairs this configuration's files.
std::string recoverCommand(const ServerConfig& config) {
  std::string command = "tivrel-server recover --data-dir " + config.dataDir;
  if (!config.signingKeyFile.empty()) command += " --signing-key " + config.signingKeyFile;
  return command;
}

// Renames the file, and the companions SQLite keeps beside it, to one name kept aside.
std::string keepAside(const std::string& path) {
  const std::string aside = desktop::keptAsideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec)
    throw std::runtime_error("cannot keep the damaged file " + path + " aside: " + ec.message());
  // The write-ahead log can hold commits that are not yet in the main file, and SQLite finds it by
  // name, so it has to follow the rename. Left behind, it would lie beside the fresh database made
  // at the old path.
  for (const char* companion : {"-wal", "-shm"}) {
    if (fs::exists(path + companion, ec)) fs::rename(path + companion, aside + companion, ec);
  }
  return aside;
}

// Reports the damaged file, then (with repair) keeps it aside and replaces it.
void handleDamage(const ServerConfig& config, bool repair, const std::string& path,
                  const std::string& damage, std::vector<DamagedOwnFile>& found,
                  const std::function<std::string(const std::string& keptAs)>& replace) {
  if (!repair) {
    throw std::runtime_error(path + " is damaged (" + damage +
                             "); the server does not start on it. To keep it aside and go on "
                             "with what can still be read from it, run: " +
                             recoverCommand(config) + " (or restore the file from a backup)");
  }
  // Added before anything can fail, so the caller learns of the file even when a later step
  // throws; keptAs is then still empty if the rename failed. The reference below holds only while
  // nothing more is added to found.
  found.push_back({path, "", ""});
  DamagedOwnFile& file = found.back();
  // The rename comes first because the replacement may write a new file at the same path.
  file.keptAs = keepAside(path);
  file.outcome = replace(file.keptAs);
  log::warning("[Server] " + path + " is damaged (" + damage + "); kept as " + file.keptAs + "; " +
               file.outcome);
}

}  // namespace

// The server opens its storage by this same function, so the file checked is the file used.
std::string sqliteStoragePath(const std::string& dataDir) {
  return (fs::path(dataDir) / "tivrel.sqlite3").string();
}

void checkOwnFiles(const ServerConfig& config, bool repair, std::vector<DamagedOwnFile>& found) {
  // With a database URL there is no storage file here, and only the signing key is checked.
  if (config.databaseUrl.empty() && !config.dataDir.empty()) {
    const std::string storage = sqliteStoragePath(config.dataDir);
    if (const auto damage = sqliteDamage(storage)) {
      handleDamage(config, repair, storage, *damage, found, [&](const std::string& keptAs) {
        SalvagedRows rows;
        try {
          rows = salvageSqliteFile(keptAs, storage);
        } catch (...) {
          // No half-made file is left to be taken for the storage at the next start.
          std::error_code ignored;
          for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(storage + suffix, ignored);
          // Passed on so that the start fails; the entry in found then has keptAs set and an empty
          // outcome.
          throw;
        }
        return "a fresh file holds what could be read: " + std::to_string(rows.documents) +
               " documents, " + std::to_string(rows.files) + " files, " +
               std::to_string(rows.messages) + " messages";
      });
    }
  }
  // Reached only when the storage was sound, not checked or repaired: without repair, a damaged
  // storage has already thrown, and the key's state is not reported.
  const std::string key = signingKeyPath(config);
  if (key.empty()) return;
  if (const auto damage = SigningKey::damage(key)) {
    handleDamage(config, repair, key, *damage, found, [](const std::string&) {
      return std::string(
          "a new key is made: tokens signed with the old one are refused, and clients renew "
          "them with their refresh tokens");
    });
  }
}

}  // namespace tivrel::server
