#pragma once
// Admin commands of `tivrel-server <command>`, working on the storage directly. Each takes
// the words after the command name and returns the process exit code; "--help" explains it.
#include <string>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::server {

using AdminArgs = std::vector<std::string>;

/// `schedule set DATE SOLO AD`, `schedule import FILE` (lines "yyyy-MM-dd solo ad"), `schedule
/// show`.
int adminSchedule(Storage& storage, const AdminArgs& args);
/// `set-version X Y Z`: the minimum app version in "settings"/"currentVersion".
int adminSetVersion(Storage& storage, const AdminArgs& args);
/// `send-message TITLE BODY`: a notification to every subscriber of every instance.
int adminSendMessage(Storage& storage, const AdminArgs& args);
/// `show COLLECTION ID`: prints a document.
int adminShowDocument(Storage& storage, const AdminArgs& args);

}  // namespace tivrel::server
