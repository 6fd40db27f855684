#pragma once
// The data folder's files kept in the browser's local storage (written through the atomic
// file calls of platform/atomic_file.h, which this build implements).
#include <string>

namespace tivrel::web {

/// Puts every stored file under folder back into the page's memory file system.
void restoreStoredFiles(const std::string& folder);

}  // namespace tivrel::web
