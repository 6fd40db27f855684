#pragma once
// Which file of the web game's folder a request path names. A path is refused (none) when it
// holds a NUL, an empty segment, or a segment starting with "." (so "..", "." and dotfiles),
// and when the file it reaches, symbolic links followed, is not a regular file inside the
// folder. "/" names index.html.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel::server {

/// The page a request for the folder itself gets.
inline constexpr std::string_view kWebIndexFile = "index.html";

/// The file under `root` (a canonical folder path) that `requestPath` (decoded, starting with
/// "/") names; none when the path is refused or names no regular file inside root.
std::optional<std::filesystem::path> webFileFor(const std::filesystem::path& root,
                                                std::string_view requestPath);

/// Whether a file name carries a content hash (a part of 8 or more hexadecimal digits, one at
/// least a digit, between dots or dashes: "tivrel.3fa9b0c2.wasm"), so that its content never
/// changes under that name.
bool isHashedName(std::string_view fileName);

/// The web folder `tivrel-server serve` uses when none is given: "web" beside the program
/// (an installed layout), else the repository's "build-web" above a build folder; empty when
/// neither holds an index.html.
std::string findDefaultWebFolder();

}  // namespace tivrel::server
