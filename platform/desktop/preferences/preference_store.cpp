/*
 * Keeps all values in memory and treats the file as a copy of them: the constructor loads it once,
 * lookups read only the map, and a change updates the map, marks it unsaved and rewrites the whole
 * file. The mark is cleared only by a successful write, so a failed one can be repeated through
 * save(). Nothing here locks, so callers must not use one store from several threads at once.
 */
#include "platform/desktop/preferences/preference_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/log.h"

namespace tivrel::desktop {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* kLogPrefix = "[Preferences] ";

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file gives an empty string, which is not valid JSON, so load() moves that file aside.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

std::optional<std::map<std::string, PreferenceStore::Value>> parsePreferences(
    const std::string& text, int* skipped) {
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  std::map<std::string, PreferenceStore::Value> values;
  int dropped = 0;
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
               value <= std::numeric_limits<int>::max()) {
      values[key] = value.get<int>();
    } else {
      // 3000000000 is above the int maximum of 2147483647, and 1.5, true, null and nested objects
      // are not integers, so each is counted here. The file keeps them until the next save
      // rewrites it from the map.
      ++dropped;
    }
  }
  if (skipped) *skipped = dropped;
  return values;
}

std::string formatPreferences(const std::map<std::string, PreferenceStore::Value>& values) {
  // Starting from an object makes an empty map come out as {}; a default json value would print
  // null, which parsePreferences rejects.
  json doc = json::object();
  for (const auto& [key, value] : values) {
    // The init-capture gives the key a name of its own, since C++17 lambdas cannot capture a
    // structured binding directly.
    std::visit([&doc, &name = key](const auto& v) { doc[name] = v; }, value);
  }
  return doc.dump(2) + "\n";
}

PreferenceStore::PreferenceStore(std::string folder)
    : path_((fs::path(folder) / kFileName).string()) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Not fatal: the store still works in memory, and saves that fail are logged.
  if (ec) log::error(kLogPrefix + std::string("cannot create ") + folder + ": " + ec.message());
  files::removeStaleTemporaries(path_);
  load();
}

void PreferenceStore::load() {
  values_.clear();
  std::error_code ec;
  // No file is the normal first run: the store starts empty without a log line.
  if (!fs::exists(path_, ec)) return;
  auto text = readWholeFile(path_);
  if (!text) {
    moveAside("cannot be read");
    return;
  }
  int skipped = 0;
  auto parsed = parsePreferences(*text, &skipped);
  if (!parsed) {
    moveAside("is not a JSON object of values");
    return;
  }
  if (skipped > 0) {
    log::warning(kLogPrefix + path_ + ": skipped " + std::to_string(skipped) +
                 " values that are neither text nor integer");
  }
  values_ = std::move(*parsed);
}

void PreferenceStore::moveAside(const std::string& reason) {
  // values_ is already empty here and unsaved_ stays false, so no new file appears until the first
  // change.
  if (const auto aside = files::moveFileAside(path_, "corrupt")) {
    log::warning(kLogPrefix + path_ + " " + reason + "; kept as " + *aside + ", starting empty");
  } else {
    log::warning(kLogPrefix + path_ + " " + reason + " and cannot be moved aside (" +
                 std::strerror(errno) + "); starting empty");
  }
}

const PreferenceStore::Value* PreferenceStore::find(const std::string& key) const {
  auto it = values_.find(key);
  // Points into the map: it stays valid while other keys change, but removing this key leaves it
  // dangling.
  return it == values_.end() ? nullptr : &it->second;
}

void PreferenceStore::set(const std::string& key, Value value) {
  auto it = values_.find(key);
  // The comparison includes the type, so replacing the text "5" with the integer 5 counts as a
  // change and is written.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  // Set before saving, so that save() does not return early and a failed write leaves the change
  // marked.
  unsaved_ = true;
  save();
}

void PreferenceStore::remove(const std::string& key) {
  if (values_.erase(key) == 0) return;
  unsaved_ = true;
  save();
}

bool PreferenceStore::save() {
  if (!unsaved_) return true;
  if (!files::writeFileAtomically(path_, formatPreferences(values_))) return false;
  unsaved_ = false;
  return true;
}

}  // namespace tivrel::desktop
