// The persistent data folder: the platform's default place (data_folder_place.h) unless the
// program set another one (--data-dir). Created the first time it is asked for.
#include <filesystem>
#include <system_error>

#include "platform/capture.h"
#include "platform/desktop/datafolder/data_folder_place.h"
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

}  // namespace

const std::string& path() {
  State& s = state();
  if (!s.ready) {
    if (s.path.empty()) s.path = place::defaultPath();
    std::error_code ec;
    fs::create_directories(s.path, ec);
    if (ec) log::error("[DataFolder] cannot create " + s.path + ": " + ec.message());
    place::opened(s.path);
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
