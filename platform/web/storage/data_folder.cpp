// The data folder in the browser: a folder of the page's memory file system whose files are
// kept in local storage and put back when the page starts.
#include "platform/desktop/datafolder/data_folder_place.h"
#include "platform/web/storage/stored_files.h"

namespace tivrel::datafolder::place {

std::string defaultPath() { return "/data"; }

void opened(const std::string& folder) { web::restoreStoredFiles(folder); }

}  // namespace tivrel::datafolder::place
