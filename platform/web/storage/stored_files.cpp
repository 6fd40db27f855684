// The data folder's files in the browser: each file is kept in local storage under
// "tivrel.file:<path>" and mirrored in the page's memory file system, where the game reads it.
// A write is one storage call, so it is atomic: a refused write keeps the old content in both.
#include "platform/web/storage/stored_files.h"

#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/desktop/datafolder/kept_aside.h"
#include "platform/log.h"
#include "platform/web/storage/browser_storage.h"

namespace tivrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFilePrefix = "tivrel.file:";

std::string keyOf(const std::string& path) { return kFilePrefix + path; }

bool writeMirror(const std::string& path, std::string_view content) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out);
}

}  // namespace

namespace web {

void restoreStoredFiles(const std::string& folder) {
  const std::string prefix = keyOf(folder + "/");
  for (const auto& key : storage::keysWithPrefix(prefix)) {
    const std::string path = key.substr(std::string(kFilePrefix).size());
    if (auto content = storage::get(key); content && !writeMirror(path, *content))
      log::warning("[Storage] could not restore " + path);
  }
}

}  // namespace web

namespace files {

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

bool writeFileAtomically(const std::string& path, std::string_view content) {
  if (!web::storage::set(keyOf(path), content)) {
    log::error("[Storage] could not write " + path + ": the browser refused to store it");
    return false;
  }
  if (!writeMirror(path, content))
    log::warning("[Storage] could not mirror " + path + " in memory");
  return true;
}

std::optional<std::string> moveFileAside(const std::string& path, std::string_view label) {
  const std::string aside = desktop::keptAsideName(path, label);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) return std::nullopt;
  if (auto content = web::storage::get(keyOf(path))) {
    web::storage::set(keyOf(aside), *content);
    web::storage::remove(keyOf(path));
  }
  return aside;
}

bool removeFile(const std::string& path) {
  web::storage::remove(keyOf(path));
  std::error_code ec;
  fs::remove(path, ec);
  return !ec;
}

// A write is one storage call and leaves no temporary file behind.
void removeStaleTemporaries(const std::string&) {}

}  // namespace files
}  // namespace tivrel
