#pragma once
// Shared pieces of the word tests: a temporary folder, a small word list written into it,
// real SQLite storage there, and whether the Hebrew dictionary is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server/storage/storage.h"

namespace tivrel::server::testing {

/// A folder that exists for one test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tivrel-words-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  /// The folder itself.
  std::string path() const { return path_.string(); }
  /// A path inside the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  /// Writes lines to a file inside the folder and returns its path.
  std::string write(const std::string& name, const std::vector<std::string>& lines) const {
    std::ofstream out(file(name), std::ios::binary);
    for (const auto& line : lines) out << line << "\n";
    return file(name);
  }

 private:
  std::filesystem::path path_;
};

/// The curated list in the repository.
inline std::string curatedListPath() { return TIVREL_SOURCE_DIR "/resources/Words/words.txt"; }

/// True when `hspell` can be run here.
inline bool hspellInstalled() { return std::system("command -v hspell >/dev/null 2>&1") == 0; }

/// Storage in a SQLite file of the folder, as the service opens it.
inline std::unique_ptr<Storage> openTestStorage(const TempFolder& folder) {
  return openSqliteStorage(folder.file("words.sqlite"));
}

/// The "word" field of "todays_words"/game, or "" when absent.
inline std::string todaysWord(Storage& storage, const std::string& game) {
  const auto document = storage.get("todays_words", game);
  if (!document || !document->contains("word")) return "";
  return (*document)["word"].get<std::string>();
}

}  // namespace tivrel::server::testing
