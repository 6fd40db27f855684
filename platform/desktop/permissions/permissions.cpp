// Permissions on the desktop: the program may do everything its user may, so every
// permission counts as granted; requests are logged so that they can be followed.
#include "platform/permissions.h"

#include "platform/log.h"

namespace tivrel::permissions {

bool hasUserAuthorizedPermission(const std::string&) { return true; }

void requestUserPermission(const std::string& name) {
  log::info("[Permissions] " + name + " requested: granted on the desktop");
}

}  // namespace tivrel::permissions
