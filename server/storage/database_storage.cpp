#include "server/storage/database_storage.h"

#include <stdexcept>

namespace tivrel::server {
namespace {

// Function-local, so registration from another file's static initialiser finds it built.
DatabaseOpener& registeredOpener() {
  static DatabaseOpener opener;
  return opener;
}

}  // namespace

bool registerDatabaseOpener(DatabaseOpener opener) {
  registeredOpener() = std::move(opener);
  return true;
}

std::unique_ptr<Storage> openDatabaseStorage(const std::string& url, int poolSize) {
  const auto& opener = registeredOpener();
  if (!opener) throw std::runtime_error("this program is built without database storage");
  return opener(url, poolSize);
}

}  // namespace tivrel::server
