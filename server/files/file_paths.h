#pragma once
// Which file paths exist and who may manage them: a path is segments of letters, digits,
// ".", "_" and "-" joined by "/"; a user manages only "Profiles/<own uid>".
#include <string>
#include <string_view>

#include "server/service_context.h"

namespace tivrel::server {

/// The longest file path accepted.
inline constexpr std::size_t kMaxFilePathLength = 1024;

/// Whether path is a well-formed file path (no empty, "." or ".." segment).
bool isValidFilePath(std::string_view path);
/// Whether the caller may upload this path and ask for its download URL.
bool mayManageFile(const Caller& caller, std::string_view path);
/// A download URL's base: the configured public base, else "http://" + the request's Host;
/// "" when neither is usable.
std::string downloadBaseUrl(const ServerConfig& config, const http::Request& request);

}  // namespace tivrel::server
