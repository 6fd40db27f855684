/*
 * Compiles each pattern once, when its route is added, and finds routes by a scan in that order. A
 * found route points into routes_, so a later add() may invalidate it.
 */
#include "server/http/router.h"

namespace tivrel::server::http {

void Router::add(std::string method, const std::string& pattern, RouteLimits limits,
                 Handler handler) {
  routes_.push_back({std::move(method), std::regex(pattern), limits, std::move(handler)});
}

const Route* Router::find(std::string_view method, const std::string& path,
                          std::vector<std::string>& matches) const {
  const std::string_view wanted = method == "HEAD" ? "GET" : method;
  for (const Route& route : routes_) {
    std::smatch found;
    if (route.method != wanted || !std::regex_match(path, found, route.pattern)) continue;
    // The match refers to path's characters, so its groups are copied out; a group that took no
    // part becomes "".
    matches.assign(found.begin(), found.end());
    return &route;
  }
  return nullptr;
}

}  // namespace tivrel::server::http
