// The caller of a request, from its bearer access token.
#include "server/accounts/accounts.h"
#include "server/http/http_reply.h"

namespace tivrel::server {

std::optional<Caller> ServiceContext::caller(const http::Request& request) const {
  const std::string token = bearerToken(request);
  if (token.empty()) return std::nullopt;
  return accounts.verifyAccessToken(token);
}

}  // namespace tivrel::server
