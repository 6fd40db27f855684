#pragma once
// The key-value preference store: text and integer values, kept in a file in the data
// folder. Every write replaces the file atomically, so a crash never loses the previous
// content; an unreadable or corrupt file is logged, kept aside, and the game starts with
// defaults. Main thread only. In the browser the data folder's files are kept in the page's
// local storage, one storage write each: a write the browser refuses keeps the old value.
#include <string>

namespace tivrel::preferences {

/// True when the key holds a value of either kind.
bool has(const std::string& key);
/// The text value, or fallback when absent or not text.
std::string getString(const std::string& key, const std::string& fallback = "");
/// The integer value, or fallback when absent or not an integer.
int getInt(const std::string& key, int fallback = 0);
void setString(const std::string& key, const std::string& value);
void setInt(const std::string& key, int value);
/// Removes the key.
void remove(const std::string& key);
/// Writes pending changes to the file now (set and remove also save).
void save();
/// Reopens the store from the file in this folder (start-up, tests).
void open(const std::string& folder);

}  // namespace tivrel::preferences
