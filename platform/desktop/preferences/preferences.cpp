// The game's preference store: one PreferenceStore in the data folder, opened on first use.
#include "platform/preferences.h"

#include <memory>

#include "platform/capture.h"
#include "platform/desktop/preferences/preference_store.h"

namespace tivrel::preferences {
namespace {

using desktop::PreferenceStore;

// A function-local static exists from its first use, so other static initialisers may reach it in
// any order.
std::unique_ptr<PreferenceStore>& current() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

PreferenceStore& store() {
  auto& s = current();
  // Calling open() before any other function here keeps the default data folder from being opened
  // at all.
  if (!s) s = std::make_unique<PreferenceStore>(datafolder::path());
  return *s;
}

}  // namespace

bool has(const std::string& key) { return store().find(key) != nullptr; }

std::string getString(const std::string& key, const std::string& fallback) {
  const auto* value = store().find(key);
  // get_if gives null for the other type, so a key holding the integer 5 makes getString return
  // the fallback, not "5", while has() still answers true.
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : fallback;
}

int getInt(const std::string& key, int fallback) {
  const auto* value = store().find(key);
  const auto* number = value ? std::get_if<int>(value) : nullptr;
  return number ? *number : fallback;
}

void setString(const std::string& key, const std::string& value) { store().set(key, value); }

void setInt(const std::string& key, int value) { store().set(key, value); }

void remove(const std::string& key) { store().remove(key); }

void save() { store().save(); }

// The new store is fully built and loaded before the old one is destroyed.
void open(const std::string& folder) { current() = std::make_unique<PreferenceStore>(folder); }

}  // namespace tivrel::preferences
