/*
 * Checks stored-file paths and builds the front of their URLs. A path is judged segment by segment
 * against a fixed alphabet, and management rights come from comparing it with the caller's uid.
 * Refusal is reported as false or an empty string, which the caller must turn into an answer.
 */
#include "server/files/file_paths.h"

#include <algorithm>

#include "server/http/request.h"

namespace tivrel::server {
namespace {

bool isPathCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool isHostCharacter(char c) { return isPathCharacter(c) || c == ':' || c == '[' || c == ']'; }

}  // namespace

bool isValidFilePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxFilePathLength) return false;
  std::size_t start = 0;
  // At start == size the loop runs once more, so "a/" yields an empty last segment and is refused,
  // while "a/b" ends with start at 4.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." ||
        !std::all_of(segment.begin(), segment.end(), isPathCharacter))
      return false;
    start = end + 1;
  }
  return true;
}

bool mayManageFile(const Caller& caller, std::string_view path) {
  if (caller.admin) return true;
  return !caller.uid.empty() && path == "Profiles/" + caller.uid;
}

std::string downloadBaseUrl(const ServerConfig& config, const http::Request& request) {
  std::string base = config.publicBaseUrl;
  if (base.empty()) {
    const std::string host = request.header("Host");
    // The client chooses this text and it goes into a URL, so a "/" or a space is refused.
    if (host.empty() || host.size() > 255 ||
        !std::all_of(host.begin(), host.end(), isHostCharacter))
      return {};
    base = "http://" + host;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace tivrel::server
