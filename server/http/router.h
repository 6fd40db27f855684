#pragma once
// The routes of one server: method, path pattern (a regular expression that must match the
// whole path) and the largest body the route accepts, which the transport enforces while
// reading. The first route registered that matches answers.
#include <cstddef>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "server/http/request.h"
#include "server/http/response.h"

namespace tivrel::server::http {

using Handler = std::function<void(const Request&, Response&)>;

struct RouteLimits {
  std::size_t maxBody = 0;  ///< bytes; a larger body is refused (413) before it is read
};

struct Route {
  std::string method;
  std::regex pattern;
  RouteLimits limits;
  Handler handler;
};

class Router {
 public:
  void add(std::string method, const std::string& pattern, RouteLimits limits, Handler handler);
  void get(const std::string& pattern, Handler handler) {
    add("GET", pattern, {}, std::move(handler));
  }
  /// The route for this method and path (HEAD finds GET's), with the pattern's matches; null
  /// when none matches.
  const Route* find(std::string_view method, const std::string& path,
                    std::vector<std::string>& matches) const;

 private:
  std::vector<Route> routes_;
};

}  // namespace tivrel::server::http
