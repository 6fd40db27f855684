// The desktop's data folder: $XDG_DATA_HOME/tivrel, else $HOME/.local/share/tivrel.
#include <cstdlib>
#include <filesystem>

#include "platform/desktop/datafolder/data_folder_place.h"
#include "platform/log.h"

namespace tivrel::datafolder::place {
namespace {

namespace fs = std::filesystem;

// An environment variable that is set and not empty, as XDG asks.
const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string defaultPath() {
  if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME")) return (fs::path(xdg) / "tivrel").string();
  if (const char* home = nonEmptyEnv("HOME")) {
    return (fs::path(home) / ".local" / "share" / "tivrel").string();
  }
  log::warning("[DataFolder] neither XDG_DATA_HOME nor HOME is set; using ./tivrel-data");
  return (fs::current_path() / "tivrel-data").string();
}

// The files are on disk already.
void opened(const std::string&) {}

}  // namespace tivrel::datafolder::place
