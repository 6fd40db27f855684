// Google sign-in in the page: the page's part (settings, Google's script, the prompt) is the
// JavaScript below; its answer comes back through tivrel_google_answered, once per sign-in.
#include <emscripten.h>

#include <map>
#include <utility>

#include "platform/desktop/google_signin/id_token_account.h"
#include "platform/desktop/google_signin/oauth_messages.h"
#include "platform/log.h"
#include "platform/web/services/web_services.h"

namespace tivrel::web {
namespace {

// How the page answered a sign-in (the numbers the JavaScript below sends).
enum class PageOutcome { Token = 0, NotConfigured = 1, Cancelled = 2, Failed = 3 };

struct PageAnswer {
  // Token is the zero value, so this explicit default keeps an answer nobody filled in from
  // passing for a successful sign-in.
  PageOutcome outcome = PageOutcome::Failed;
  // The ID token, or the reason of a cancel or failure.
  std::string text;
  // The issuer the service named, with a token.
  std::string issuer;
};

// The sign-ins waiting for the page, by their ids.
std::map<int, Promise<PageAnswer>>& waiting() {
  // An entry here means its sign-in is still unanswered. runSignIn adds it before calling the
  // page, and either tivrel_google_answered or cancel takes it out before resolving, so no promise
  // is resolved twice.
  static std::map<int, Promise<PageAnswer>> promises;
  return promises;
}

// clang-format off
EM_JS(void, tivrel_google_sign_in, (int id, const char* nonceText, const char* scriptUrl, double timeoutMs), {
  var nonce = UTF8ToString(nonceText), script = UTF8ToString(scriptUrl), answered = false;
  function answer(outcome, text, issuer) {
    // The timer, the credential callback, the prompt's moments and the catch can all report on the
    // same sign-in; the first wins and the rest are dropped here.
    if (answered) return;
    answered = true;
    clearTimeout(timer);
    function copy(value) {
      // lengthBytesUTF8 leaves out the terminating zero: "abc" counts 3 and needs 4 bytes.
      var size = lengthBytesUTF8(value) + 1, p = _malloc(size);
      stringToUTF8(value, p, size);
      return p;
    }
    var t = copy(text || String()), i = copy(issuer || String());
    // The C++ side copies both strings into a PageAnswer during this call, which is why they can
    // be freed right after it.
    _tivrel_google_answered(id, outcome, t, i);
    _free(t);
    _free(i);
  }
  var timer = setTimeout(function() {
    // Answering comes before closing the prompt, so a moment reported because of the closing
    // cannot replace the timeout as the reason. With timeoutMs at 60000 the text reads "no answer
    // within 60 s".
    answer(2, 'no answer within ' + Math.round(timeoutMs / 1000) + ' s');
    if (window.google && google.accounts && google.accounts.id) google.accounts.id.cancel();
  }, timeoutMs);
  function loadScript() {
    if (window.google && google.accounts && google.accounts.id) return Promise.resolve();
    // The promise is kept on Module so that sign-ins overlapping during the load share one script
    // tag. A failed load resets it to null, which lets the next sign-in try again.
    if (!Module.tivrelGoogleScript) {
      Module.tivrelGoogleScript = new Promise(function(resolve, reject) {
        var tag = document.createElement('script');
        tag.src = script;
        tag.async = true;
        tag.onload = function() { resolve(); };
        tag.onerror = function() {
          Module.tivrelGoogleScript = null;
          tag.remove();
          reject(new Error("Google's sign-in script could not be loaded"));
        };
        document.head.appendChild(tag);
      });
    }
    return Module.tivrelGoogleScript;
  }
  fetch('/v1/web-settings', { cache: 'no-store' }).then(function(response) {
    // fetch rejects only when no response arrives, so an HTTP error status has to be thrown by
    // hand to reach the catch below.
    if (!response.ok) throw new Error('the settings answered HTTP ' + response.status);
    return response.json();
  }).then(function(settings) {
    var clientId = typeof settings.googleClientId === 'string' ? settings.googleClientId : String();
    var issuer = typeof settings.googleIssuer === 'string' ? settings.googleIssuer : String();
    if (!clientId) { answer(1); return; }
    return loadScript().then(function() {
      google.accounts.id.initialize({
        client_id: clientId, nonce: nonce, auto_select: false, cancel_on_tap_outside: true,
        use_fedcm_for_prompt: true,
        callback: function(response) {
          if (response && typeof response.credential === 'string') answer(0, response.credential, issuer);
          else answer(3, 'the answer holds no ID token');
        },
      });
      // These methods are tested before use because a moment may lack them under FedCM. A
      // dismissal with the reason credential_returned is a success and is left to the credential
      // callback.
      google.accounts.id.prompt(function(moment) {
        if (moment.isNotDisplayed && moment.isNotDisplayed())
          answer(2, 'the prompt was not shown (' + moment.getNotDisplayedReason() + ')');
        else if (moment.isSkippedMoment && moment.isSkippedMoment())
          answer(2, 'the prompt was skipped (' + moment.getSkippedReason() + ')');
        else if (moment.isDismissedMoment && moment.isDismissedMoment() &&
                 moment.getDismissedReason() !== 'credential_returned')
          answer(2, 'the prompt was closed (' + moment.getDismissedReason() + ')');
      });
    });
  }).catch(function(failure) { answer(3, String(failure && failure.message || failure)); });
});
EM_JS(void, tivrel_google_close_prompt, (), {
  if (window.google && google.accounts && google.accounts.id) google.accounts.id.cancel();
});
// clang-format on

Error failure(std::string_view kind, const std::string& reason) {
  return Error{std::string(kind) + reason};
}

// One sign-in from the page's prompt to the account. Arguments are copies: the coroutine
// outlives the call that started it.
Task<GoogleAccount> runSignIn(std::chrono::milliseconds timeout,
                              std::shared_ptr<WebGoogleSignIn::Session> session) {
  static int lastId = 0;
  const int id = ++lastId;
  const unsigned signOutsAtStart = session->signOuts;
  const std::string nonce = desktop::randomUrlSafe(24);
  Promise<PageAnswer> page;
  // The entry must exist before the page is called, since an answer whose id is not found is
  // discarded. The copy in the map and the local promise share one result.
  waiting().emplace(id, page);
  tivrel_google_sign_in(id, nonce.c_str(), std::string(kGoogleIdentityScript).c_str(),
                        static_cast<double>(timeout.count()));
  const auto answered = co_await page.task();
  // Cancelling, timing out and failing also arrive as values, told apart by outcome. The reference
  // points into answered, which lives in the coroutine's frame.
  const PageAnswer& answer = answered.value();
  switch (answer.outcome) {
    case PageOutcome::NotConfigured:
      co_return Error{std::string(google_signin_errors::kNotConfigured)};
    case PageOutcome::Cancelled:
      co_return failure(std::string(google_signin_errors::kCancelled) + ": ", answer.text);
    case PageOutcome::Failed:
      co_return failure(google_signin_errors::kTokenExchangeFailed, answer.text);
    case PageOutcome::Token:
      break;
  }
  auto account = desktop::accountFromIdToken(answer.text, nonce, answer.issuer);
  if (!account)
    co_return failure(google_signin_errors::kTokenExchangeFailed, account.error().message);
  // A sign-out during the wait must not be undone by a late token. If the count was 4 at the start
  // and is 5 now, the caller still gets the account but the session does not keep it.
  if (session->signOuts == signOutsAtStart) session->account = account.value();
  co_return account;
}

}  // namespace

// The coroutine gets its own share of the session and never touches this object, so it can finish
// even after the object is gone.
Task<GoogleAccount> WebGoogleSignIn::signIn() { return runSignIn(config_.userTimeout, session_); }

void WebGoogleSignIn::signOut() {
  session_->account.reset();
  // Counted even when no account is stored, because a sign-in may be under way and compares this
  // number when it ends.
  ++session_->signOuts;
}

bool WebGoogleSignIn::cancel(std::string_view reason) {
  if (waiting().empty()) return false;
  // The map is emptied before any promise is resolved, so code resumed by a resolve can add a new
  // sign-in without disturbing this loop, and later answers from the page find no entry. All
  // waiting sign-ins end, whichever object started them.
  auto given = std::exchange(waiting(), {});
  for (auto& [id, page] : given) page.resolve({PageOutcome::Cancelled, std::string(reason), {}});
  tivrel_google_close_prompt();
  return true;
}

}  // namespace tivrel::web

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_google_answered(int id, int outcome, const char* text,
                                                            const char* issuer) {
  using namespace tivrel::web;
  auto found = waiting().find(id);
  if (found == waiting().end()) return;  // given up already
  const tivrel::Promise<PageAnswer> page = found->second;
  waiting().erase(found);
  // Outcomes 0 to 3 pass; a 4 becomes Failed. Cast unchecked, it would match no case in
  // runSignIn's switch and its text would be handled as a token.
  const bool known = outcome >= 0 && outcome <= static_cast<int>(PageOutcome::Failed);
  page.resolve(known ? PageAnswer{static_cast<PageOutcome>(outcome), text, issuer}
                     : PageAnswer{PageOutcome::Failed, "the page gave an unknown answer", {}});
}
