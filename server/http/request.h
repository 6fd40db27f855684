#pragma once
// A request as the routes see it: read in full and checked by the transport (server/http/
// http_server.h) before a route runs.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tivrel::server::http {

/// Header names compare without regard to case.
struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
};

struct Request {
  std::string method;  ///< "GET", "POST", ...
  std::string path;    ///< percent-decoded, without the query
  /// The route pattern's whole match ([0]) and its captures ([1]...).
  std::vector<std::string> matches;
  /// The query's fields and, for a URL-encoded form body, the form's fields.
  std::multimap<std::string, std::string> params;
  std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
  std::string body;
  std::string remoteAddress;  ///< the client's IP address as text

  /// The first value of a header, "" when absent.
  std::string header(std::string_view name) const;
  bool hasParam(const std::string& name) const { return params.count(name) != 0; }
  /// The first value of a query or form field, "" when absent.
  std::string param(const std::string& name) const;
};

/// Percent-decodes text (and "+" as a space when plusIsSpace); a malformed escape stays as it is.
std::string decodeUrl(std::string_view text, bool plusIsSpace);
/// Adds the fields of "a=1&b=2" to params, decoded.
void addUrlEncodedFields(std::string_view text, std::multimap<std::string, std::string>& params);

}  // namespace tivrel::server::http
