/*
 * Runs each sign-in as a coroutine: it starts a loopback receiver, opens the browser page with
 * that receiver's redirect address, waits for the code, trades it at the token endpoint and reads
 * the account from the ID token. A failed step ends the coroutine with an error. The Session is
 * shared between the client and its running sign-ins, which is how signOut and cancel affect work
 * already started. configure must supply a client id before signIn can succeed.
 */
#include "platform/desktop/google_signin/desktop_google_signin.h"

#include "platform/desktop/google_signin/id_token_account.h"
#include "platform/desktop/google_signin/loopback_receiver.h"
#include "platform/desktop/google_signin/oauth_messages.h"
#include "platform/http.h"

namespace tivrel::desktop {
namespace {

using Session = DesktopGoogleSignIn::Session;

// Shows the sign-in page off the main thread; a page that cannot be shown ends the wait.
void showSignInPage(const UrlOpener& opener, std::string url,
                    std::weak_ptr<LoopbackReceiver> receiver) {
  // The task holds only a weak reference, so a slow opener does not keep the receiver of a
  // finished sign-in alive; if the receiver is gone, there is no wait left to end.
  workers::submit([opener, url = std::move(url), receiver = std::move(receiver)] {
    if (opener(url)) return;
    if (const auto waiting = receiver.lock())
      waiting->abandon(std::string(google_signin_errors::kCancelled) +
                       ": the browser could not be opened");
  });
}

// One sign-in from the browser to the ID token. Arguments are copies: the coroutine outlives
// the call that started it.
Task<GoogleAccount> runSignIn(GoogleSignInConfig config, UrlOpener opener,
                              std::shared_ptr<Session> session) {
  const unsigned signOutsAtStart = session->signOuts;
  // state goes to the receiver and the page, nonce to the page and the ID-token check. verifier
  // stays here until the token exchange, and the page address carries only its challenge.
  const std::string state = randomUrlSafe(24);
  const std::string nonce = randomUrlSafe(24);
  const std::string verifier = newCodeVerifier();

  auto started = LoopbackReceiver::start(state, config.userTimeout);
  if (!started) co_return started.error();
  auto receiver = std::move(started).value();
  // Drops the entries of receivers that are gone, so the list does not grow with each sign-in.
  std::erase_if(session->waiting, [](const auto& held) { return held.expired(); });
  session->waiting.push_back(receiver);
  const std::string redirectUri = receiver->redirectUri();
  const AuthorizationRequest request{
      config.authorizationEndpoint, config.clientId, redirectUri, state, nonce,
      codeChallengeOf(verifier)};
  showSignInPage(opener, authorizationUrl(request), receiver);
  const auto code = co_await receiver->code();
  // Gives up this coroutine's reference before the token exchange, so a slow endpoint does not
  // make it hold the receiver any longer.
  receiver.reset();
  if (!code) co_return code.error();

  // Started before the co_await: g++ 12 rejects braced literals inside a co_await expression.
  auto exchange =
      http::postForm(config.tokenEndpoint,
                     tokenRequestFields(code.value(), verifier, redirectUri, config.clientId),
                     {{"Accept", "application/json"}});
  const auto answer = co_await exchange;
  if (!answer)
    co_return Error{std::string(google_signin_errors::kTokenExchangeFailed) +
                    answer.error().message};
  auto idToken = idTokenFromAnswer(answer.value());
  if (!idToken)
    co_return Error{std::string(google_signin_errors::kTokenExchangeFailed) +
                    idToken.error().message};
  auto account = accountFromIdToken(std::move(idToken).value(), nonce, config.issuer);
  if (!account)
    co_return Error{std::string(google_signin_errors::kTokenExchangeFailed) +
                    account.error().message};
  // A signOut during the flow raises the count, say from 0 to 1, so the account still goes to the
  // caller but is not stored in the session.
  if (session->signOuts == signOutsAtStart) session->account = account.value();
  co_return account;
}

}  // namespace

DesktopGoogleSignIn::DesktopGoogleSignIn(UrlOpener opener) : opener_(std::move(opener)) {}

void DesktopGoogleSignIn::configure(GoogleSignInConfig config) { config_ = std::move(config); }

Task<GoogleAccount> DesktopGoogleSignIn::signIn() {
  if (config_.clientId.empty())
    return Task<GoogleAccount>::fromError(std::string(google_signin_errors::kNotConfigured));
  return runSignIn(config_, opener_, session_);
}

void DesktopGoogleSignIn::signOut() {
  session_->account.reset();
  ++session_->signOuts;
}

bool DesktopGoogleSignIn::cancel(std::string_view reason) {
  bool cancelled = false;
  // abandon is the left operand of ||, so it runs for each receiver still alive; with cancelled on
  // the left, the first success would skip the rest.
  for (const auto& held : session_->waiting)
    if (const auto receiver = held.lock())
      cancelled = receiver->abandon(std::string(google_signin_errors::kCancelled) + ": " +
                                    std::string(reason)) ||
                  cancelled;
  return cancelled;
}

std::optional<GoogleAccount> DesktopGoogleSignIn::currentAccount() const {
  return session_->account;
}

}  // namespace tivrel::desktop
