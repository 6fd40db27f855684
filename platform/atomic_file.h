#pragma once
// Whole-file replacement that a crash cannot tear, for the files of the data folder (the
// preferences, the sign-in session). On the desktop the new content is written to a temporary
// file in the same folder, flushed to disk, renamed over the old file, and the folder flushed;
// in the browser each file is kept in the page's local storage, where a write is one storage
// call and leaves no temporary file.
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::files {

/// Replaces the file at path with content atomically; false (and a logged error) on failure,
/// in which case the previous file is left as it was.
bool writeFileAtomically(const std::string& path, std::string_view content);

/// The prefix of the temporary files writeFileAtomically leaves behind if killed mid-write.
std::string temporaryPrefix(const std::string& path);

/// Renames the file at path to path + "." + label + "-<seconds since 1970>" (with "-2", "-3"
/// added when that name is taken), so that a file that cannot be used is kept, not lost. The
/// new path, or none (with errno set) when the rename failed.
std::optional<std::string> moveFileAside(const std::string& path, std::string_view label);

/// Removes the file at path; false when it was there and could not be removed.
bool removeFile(const std::string& path);

/// Removes temporary files an interrupted writeFileAtomically left beside path.
void removeStaleTemporaries(const std::string& path);

}  // namespace tivrel::files
