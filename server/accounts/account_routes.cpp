// POST /v1/accounts/anonymous, /google, /refresh and /signout.
#include "server/accounts/accounts_impl.h"
#include "server/http/http_reply.h"
#include "server/http/rate_limit.h"
#include "server/http/router.h"

namespace tivrel::server {
namespace {

// Account bodies hold one token at most.
constexpr std::size_t kMaxAccountBody = 64 * 1024;

// The member idToken carries our own access token, not Google's. expiresIn is the default
// lifetime, which holds because sessions and refreshes issue their tokens without naming another
// one.
nlohmann::json signedInJson(const SignedIn& signedIn) {
  return {{"uid", signedIn.uid},
          {"idToken", signedIn.idToken},
          {"refreshToken", signedIn.refreshToken},
          {"expiresIn", AccessTokens::kLifetime.count()}};
}

// The string member of the body named by key; otherwise none, having answered 400.
std::optional<std::string> requiredString(const http::Request& request, http::Response& response,
                                          const char* key) {
  const auto body = jsonObjectBody(request, response);
  if (!body) return std::nullopt;
  const auto found = body->find(key);
  // An empty text is refused like a missing one, so handlers never see an empty token.
  if (found == body->end() || !found->is_string() || found->get<std::string>().empty()) {
    replyError(response, 400, std::string("the body needs a text \"") + key + "\"");
    return std::nullopt;
  }
  return found->get<std::string>();
}

}  // namespace

// The handlers keep a reference to the inside of context.accounts, so the accounts must outlive
// the router's use of these routes. Reaching impl_ relies on the friend declaration in Accounts.
void registerAccountRoutes(http::Router& router, ServiceContext& context) {
  Accounts::Impl& accounts = *context.accounts.impl_;
  const auto post = [&router](const std::string& path, http::Handler handler) {
    router.add("POST", path, {kMaxAccountBody}, std::move(handler));
  };
  // Sign-ups and sign-ins share one limit per address.
  const auto signIns = std::make_shared<http::RateLimit>(context.config.signInsPerMinute);

  post("/v1/accounts/anonymous",
       http::rateLimited(signIns, [&accounts](const http::Request&, http::Response& response) {
         replyJson(response, 200, signedInJson(accounts.signUpAnonymous()));
       }));

  post("/v1/accounts/google", http::rateLimited(signIns, [&accounts](const http::Request& request,
                                                                     http::Response& response) {
         const auto idToken = requiredString(request, response, "idToken");
         // The error reply is already written at this point, so the handler just returns.
         if (!idToken) return;
         const auto result = accounts.signInWithGoogle(*idToken);
         if (!result.signedIn) {
           // 503 tells the client that Google's keys could not be had and the same token may work
           // later; 401 says the sign-in itself was refused.
           replyError(response, result.check.keysUnavailable ? 503 : 401, result.check.reason);
           return;
         }
         auto body = signedInJson(*result.signedIn);
         // signedIn is set only after the identity was found, so identity holds a value here. Each
         // of these three texts is "" when the token lacks it.
         body["displayName"] = result.check.identity->name;
         body["email"] = result.check.identity->email;
         body["photoUrl"] = result.check.identity->picture;
         replyJson(response, 200, body);
       }));

  post("/v1/accounts/refresh", [&accounts](const http::Request& request, http::Response& response) {
    const auto refreshToken = requiredString(request, response, "refreshToken");
    if (!refreshToken) return;
    const auto signedIn = accounts.refresh(*refreshToken);
    if (!signedIn) {
      replyError(response, 401, "the refresh token is not valid");
      return;
    }
    replyJson(response, 200, signedInJson(*signedIn));
  });

  post("/v1/accounts/signout", [&accounts](const http::Request& request, http::Response& response) {
    // The session to end is taken from the access token and the body is not read. An expired token
    // gets 401, so such a client has to refresh before it can sign out.
    const auto claims = accounts.tokens.verify(bearerToken(request));
    if (!claims) {
      replyError(response, 401, "sign-out needs a valid access token");
      return;
    }
    accounts.sessions.revoke(claims->uid, claims->sessionId);
    replyJson(response, 200, {{"result", "signed-out"}});
  });
}

}  // namespace tivrel::server
