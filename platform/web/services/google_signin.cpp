#include "platform/log.h"
#include "platform/web/services/web_services.h"

namespace tivrel::web {

Task<GoogleAccount> WebGoogleSignIn::signIn() {
  if (!config_.clientId.empty())
    log::warning("[GoogleSignIn] the page's sign-in flow is not built in: sign-in is off");
  return Task<GoogleAccount>::fromResult(Error{std::string(google_signin_errors::kNotConfigured)});
}

}  // namespace tivrel::web
