#pragma once
// What every HTTP client of the game checks before a request leaves, and the method's name on
// the wire. Shared by the desktop's libcurl client and the browser's fetch client.
#include <optional>
#include <string>

#include "platform/http.h"

namespace tivrel::http {

/// The method as it is written in a request line.
const char* methodName(Method method);

/// Why the request cannot be sent as given (an empty URL, or a line break or a malformed
/// header name that would smuggle further headers in), or none.
std::optional<std::string> invalidRequest(const Request& request);

}  // namespace tivrel::http
