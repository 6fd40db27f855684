#pragma once
// Runtime permissions by name ("android.permission.READ_EXTERNAL_STORAGE", ...). A request
// does not wait for the player's answer; ask hasUserAuthorizedPermission again later.
// In the browser as on the desktop: granted (the page asks when it uses a feature).
#include <string>

namespace tivrel::permissions {

/// The storage permissions the app asks for at start.
inline constexpr const char* kReadExternalStorage = "android.permission.READ_EXTERNAL_STORAGE";
inline constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

/// True when the player has granted the permission.
bool hasUserAuthorizedPermission(const std::string& name);
/// Asks the player for the permission.
void requestUserPermission(const std::string& name);

}  // namespace tivrel::permissions
