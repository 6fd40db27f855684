// The data folder in the browser: a folder of the page's memory file system whose files are
// kept in local storage and put back when the page starts.
#include <filesystem>

#include "platform/capture.h"
#include "platform/web/storage/stored_files.h"

namespace tivrel::datafolder {
namespace {

constexpr const char* kDefault = "/data";

struct State {
  std::string path;
  bool ready = false;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

const std::string& path() {
  State& s = state();
  if (!s.ready) {
    if (s.path.empty()) s.path = kDefault;
    std::error_code ec;
    std::filesystem::create_directories(s.path, ec);
    web::restoreStoredFiles(s.path);
    s.ready = true;
  }
  return s.path;
}

void set(const std::string& dir) {
  State& s = state();
  s.path = dir;
  s.ready = false;
}

}  // namespace tivrel::datafolder
