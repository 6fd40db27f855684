// Linking the PostgreSQL back end makes database URLs open with it.
#include "server/storage/database_storage.h"

namespace tivrel::server {
namespace {

[[maybe_unused]] const bool registered = registerDatabaseOpener(openPostgresStorage);

}  // namespace
}  // namespace tivrel::server
