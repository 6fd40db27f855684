// The persistent data folder: $XDG_DATA_HOME/tivrel, else $HOME/.local/share/tivrel, unless
// the program set another one (--data-dir). Created the first time it is asked for.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/capture.h"
#include "platform/log.h"

namespace tivrel::datafolder {
namespace {

namespace fs = std::filesystem;

struct State {
  std::string path;
  bool ready = false;
};

State& state() {
  static State s;
  return s;
}

// An environment variable that is set and not empty, as XDG asks.
const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string defaultPath() {
  if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME")) return (fs::path(xdg) / "tivrel").string();
  if (const char* home = nonEmptyEnv("HOME")) {
    return (fs::path(home) / ".local" / "share" / "tivrel").string();
  }
  log::warning("[DataFolder] neither XDG_DATA_HOME nor HOME is set; using ./tivrel-data");
  return (fs::current_path() / "tivrel-data").string();
}

}  // namespace

const std::string& path() {
  State& s = state();
  if (!s.ready) {
    if (s.path.empty()) s.path = defaultPath();
    std::error_code ec;
    fs::create_directories(s.path, ec);
    if (ec) log::error("[DataFolder] cannot create " + s.path + ": " + ec.message());
    s.ready = true;
  }
  return s.path;
}

void set(const std::string& dir) {
  State& s = state();
  std::error_code ec;
  fs::path absolute = dir.empty() ? fs::path() : fs::absolute(dir, ec);
  s.path = ec ? dir : absolute.lexically_normal().string();
  s.ready = false;
}

}  // namespace tivrel::datafolder
