#pragma once
// A file-backed key-value store of text and integer values, kept as one JSON object.
// Each change rewrites the file atomically, and only a change: setting the value a key already
// holds writes nothing. A file that cannot be read back is logged, moved aside and replaced by
// an empty store.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tivrel::desktop {

class PreferenceStore {
 public:
  /// A stored value: text or integer.
  using Value = std::variant<std::string, int>;

  /// The file name the store keeps in its folder.
  static constexpr const char* kFileName = "preferences.json";

  /// Opens the store kept in folder (created if needed), reading what the file holds.
  explicit PreferenceStore(std::string folder);

  /// The file that holds the store.
  const std::string& filePath() const { return path_; }
  /// The value under key, if any.
  const Value* find(const std::string& key) const;
  /// Stores value under key and saves, unless the key already holds that value.
  void set(const std::string& key, Value value);
  /// Removes key and saves (nothing when the key is absent).
  void remove(const std::string& key);
  /// Writes the whole store to the file now if a change is not yet in it (an earlier write
  /// failed); false when the write failed (logged).
  bool save();
  /// Every key and value (tests, diagnostics).
  const std::map<std::string, Value>& values() const { return values_; }

 private:
  void load();
  void moveAside(const std::string& reason);

  std::string path_;
  std::map<std::string, Value> values_;
  bool unsaved_ = false;  // values_ holds a change the file does not
};

/// Parses the file format: a JSON object of text and integer values. None when the text is not
/// such an object; values of other kinds are skipped (and counted in skipped).
std::optional<std::map<std::string, PreferenceStore::Value>> parsePreferences(
    const std::string& text, int* skipped = nullptr);
/// The file format of values.
std::string formatPreferences(const std::map<std::string, PreferenceStore::Value>& values);

}  // namespace tivrel::desktop
