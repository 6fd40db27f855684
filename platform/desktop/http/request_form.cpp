/*
 * Checks a request and names its method before libcurl sees it. Both kinds of transfer call
 * invalidRequest first and fail with its text without opening a connection.
 */
#include "platform/desktop/http/request_form.h"

namespace tivrel::http {
namespace {

bool hasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

const char* methodName(Method method) {
  switch (method) {
    case Method::Get:
      return "GET";
    case Method::Post:
      return "POST";
    case Method::Put:
      return "PUT";
    case Method::Patch:
      return "PATCH";
    case Method::Delete:
      return "DELETE";
  }
  // Reached only by a value outside the enumeration.
  return "GET";
}

std::optional<std::string> invalidRequest(const Request& request) {
  if (request.url.empty()) return "empty URL";
  if (hasLineBreak(request.url)) return "URL contains a line break";
  for (const auto& [name, value] : request.headers) {
    // A line break would start another header line, and a colon in the name would move the split
    // between name and value. The message quotes at most 40 characters of the name and leaves out
    // the value.
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
        name.find_first_of(":\t") != std::string::npos)
      return "malformed header \"" + name.substr(0, 40) + "\"";
  }
  return std::nullopt;
}

}  // namespace tivrel::http
