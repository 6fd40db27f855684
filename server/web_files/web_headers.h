#pragma once
// The headers of the web game's files: their types, how long a browser may keep them, the
// compression a client accepts, validators, and the security policy of the page.
#include <string>
#include <string_view>
#include <vector>

namespace tivrel::server {

/// The Content-Type of a file by its name's extension; application/octet-stream when unknown.
std::string webContentType(std::string_view fileName);

/// Cache-Control: a year and immutable for a hashed name, else "no-cache" (kept, but asked
/// again each time, which an ETag makes a 304).
std::string webCacheControl(std::string_view fileName);

/// Whether an Accept-Encoding header accepts gzip (by name or "*", with a weight above 0).
bool acceptsGzip(std::string_view acceptEncoding);

/// Whether an If-None-Match header names this ETag ("*" names any; weak tags compare by value).
bool matchesEtag(std::string_view ifNoneMatch, std::string_view etag);

/// The Content-Security-Policy of the page: its own script files and WebAssembly, the inline
/// code named by `inlineSources` (inline_scripts.h), its own origin for requests, and the
/// sign-in provider at `signInUrl` (its origin; none when not a URL) for the sign-in script,
/// frame and requests. Nothing else, and never inside another site's frame.
std::string webSecurityPolicy(std::string_view signInUrl,
                              const std::vector<std::string>& inlineSources = {});

}  // namespace tivrel::server
