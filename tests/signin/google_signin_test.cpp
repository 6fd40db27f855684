// The desktop Google sign-in client through its whole flow against the tests' own identity
// provider. The browser is the only part replaced: the opener fetches the sign-in page and
// follows its redirect to the client's loopback address, as a browser would, or leaves the
// user on the sign-in page until the sign-in is cancelled.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/desktop/google_signin/desktop_google_signin.h"
#include "tests/cloud/await_task.h"
#include "tests/support/local_identity_provider.h"

namespace tivrel::desktop {
namespace {

using testing::LocalIdentityProvider;
using Behaviour = LocalIdentityProvider::Behaviour;
namespace errors = google_signin_errors;

// What the browser ended on after following the redirects.
struct Visit {
  // Stays 0 when no HTTP response arrived.
  long status = 0;
  std::string body;
  bool reached = false;
};

// The libcurl write callback. The body may arrive in several pieces, so each is appended;
// returning anything but the full byte count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Fetches a page and blocks until the transfer ends. An HTTP error status still counts as reached,
// since the transfer itself succeeded; reached is false when, for instance, nothing listens at the
// address.
Visit visit(const std::string& url, bool followRedirects = true) {
  Visit page;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // curl_easy_setopt is variadic and reads this option as a long, so the constants need their L
  // suffix.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page.body);
  page.reached = curl_easy_perform(curl) == CURLE_OK;
  // The status has to be read before the cleanup, which frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &page.status);
  curl_easy_cleanup(curl);
  return page;
}

// A browser that the user uses to sign in, leaves on the sign-in page, or leaves alone.
class TestBrowser {
 public:
  // Follow loads the sign-in page and goes along with its redirects, while Abandon stops at the
  // first response. Ignore reports that the browser opened but fetches nothing, and Unavailable
  // reports that it could not be opened.
  enum class Mode { Follow, Abandon, Ignore, Unavailable };

  // The returned opener keeps a pointer to this browser, so the browser has to outlive the client
  // that holds it. In Follow mode the redirect is fetched inside the opener call, so the client
  // must be able to answer on its loopback before the opener returns.
  UrlOpener opener(Mode mode) {
    return [this, mode](const std::string& url) {
      ++opened_;
      if (mode == Mode::Unavailable) return false;
      if (mode == Mode::Follow || mode == Mode::Abandon) {
        const Visit page = visit(url, mode == Mode::Follow);
        // Taken only after the fetch, so that a slow page does not block the readers of the visit
        // count.
        std::lock_guard lock(mutex_);
        last_ = page;
        ++visits_;
        visited_.notify_all();
      }
      return true;
    };
  }
  int opened() const { return opened_; }
  /// Visits that have ended, with the page they ended on.
  int visits() const {
    std::lock_guard lock(mutex_);
    return visits_;
  }
  /// The page of the `n`th visit; the sign-in may end before the browser has read its page,
  /// so this waits (a few seconds at most) for the visit to end.
  Visit pageOfVisit(int n) const {
    std::unique_lock lock(mutex_);
    // Only the latest page is kept, so n should be the newest visit expected. After a timeout the
    // result is the page of an earlier visit, or an empty Visit if there was none; callers that
    // need certainty check visits() as well.
    visited_.wait_for(lock, std::chrono::seconds(5), [&] { return visits_ >= n; });
    return last_;
  }

 private:
  // Atomic because it is counted and read without the mutex, which guards only the visit count and
  // the last page.
  std::atomic<int> opened_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable visited_;
  int visits_ = 0;
  Visit last_;
};

class GoogleSignInFlow : public ::testing::Test {
 protected:
  void SetUp() override { mainthread::adoptCurrentThread(); }

  // Points the client at the test provider and leaves userTimeout at its default; tests that need
  // other settings change the returned copy.
  GoogleSignInConfig config() const {
    GoogleSignInConfig settings;
    settings.issuer = provider.issuer();
    settings.authorizationEndpoint = provider.authorizationEndpoint();
    settings.tokenEndpoint = provider.tokenEndpoint();
    settings.clientId = kClientId;
    return settings;
  }

  // A configured client whose browser behaves as mode says.
  std::unique_ptr<DesktopGoogleSignIn> client(TestBrowser::Mode mode, GoogleSignInConfig settings) {
    auto signIn = std::make_unique<DesktopGoogleSignIn>(browser.opener(mode));
    signIn->configure(std::move(settings));
    return signIn;
  }

  static constexpr const char* kClientId =
      "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.example";
  // Declared before the provider, which is built from it: members are initialised in the order of
  // their declaration.
  const LocalIdentityProvider::Account account{"1078", "Dana Levi", "dana@example.com",
                                               "https://pictures.example/dana.png"};
  LocalIdentityProvider provider{kClientId, account};
  TestBrowser browser;
};

TEST_F(GoogleSignInFlow, SignsInAndHandsBackTheProvidersIdTokenAndAccount) {
  auto signIn = client(TestBrowser::Mode::Follow, config());
  const auto result = testing::awaitTask(signIn->signIn());

  ASSERT_TRUE(result.ok()) << result.error().message;
  const GoogleAccount& signedIn = result.value();
  EXPECT_EQ(signedIn.idToken, provider.lastIdToken());
  // The token is not only the one the provider issued last; the provider also has to accept it
  // when it verifies its claims.
  EXPECT_FALSE(provider.verifiedClaims(signedIn.idToken).is_null());
  EXPECT_EQ(signedIn.subject, account.subject);
  EXPECT_EQ(signedIn.displayName, account.name);
  EXPECT_EQ(signedIn.email, account.email);
  EXPECT_EQ(signedIn.photoUrl, account.picture);
  EXPECT_EQ(provider.verifiedExchanges(), 1);
  ASSERT_TRUE(signIn->currentAccount());
  EXPECT_EQ(signIn->currentAccount()->subject, account.subject);

  const Visit page = browser.pageOfVisit(1);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("close this window"), std::string::npos);
}

TEST_F(GoogleSignInFlow, AsksForAnIdTokenWithFreshPkceStateAndNonce) {
  auto signIn = client(TestBrowser::Mode::Follow, config());
  ASSERT_TRUE(testing::awaitTask(signIn->signIn()).ok());
  const auto first = provider.lastAuthorization();
  // Copied before the second sign-in, because the provider keeps only its last request.
  const auto firstVerifier = provider.lastTokenRequest().at("code_verifier");
  ASSERT_TRUE(testing::awaitTask(signIn->signIn()).ok());
  const auto second = provider.lastAuthorization();

  EXPECT_NE(first.at("scope").find("openid"), std::string::npos);
  EXPECT_EQ(first.at("code_challenge_method"), "S256");
  // PKCE allows a verifier of 43 to 128 characters from the unreserved URL set, which the next
  // checks spell out.
  EXPECT_GE(firstVerifier.size(), 43u);
  EXPECT_LE(firstVerifier.size(), 128u);
  EXPECT_EQ(firstVerifier.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"),
            std::string::npos);
  // Both sign-ins use the same client, so these values have to be made anew for each sign-in and
  // not once per client. The redirect address is among them: the second sign-in listens at another
  // loopback address than the first.
  for (const char* fresh : {"state", "nonce", "code_challenge", "redirect_uri"}) {
    EXPECT_FALSE(first.at(fresh).empty()) << fresh;
    EXPECT_NE(first.at(fresh), second.at(fresh)) << fresh;
  }
  EXPECT_EQ(provider.verifiedExchanges(), 2);
}

TEST_F(GoogleSignInFlow, TheLoopbackTakesOneCallbackAndThenStopsListening) {
  auto signIn = client(TestBrowser::Mode::Follow, config());
  ASSERT_TRUE(testing::awaitTask(signIn->signIn()).ok());
  const std::string redirectUri = provider.lastAuthorization().at("redirect_uri");
  // The callback carries the state of the sign-in that just ended, so a mismatch cannot be what
  // turns it away; the connection itself has to fail.
  EXPECT_FALSE(
      visit(redirectUri + "?code=again&state=" + provider.lastAuthorization().at("state")).reached);
}

TEST_F(GoogleSignInFlow, FailuresCompleteWithTheirReasonAndKeepNoAccount) {
  struct Case {
    const char* name;
    Behaviour behaviour;
    TestBrowser::Mode browser;
    // The message has to begin with this text, while the detail below may stand anywhere in it.
    std::string_view expected;
    std::string detail;
    /// What the page the browser ends on says; none when the browser shows nothing.
    const char* page;
  };
  // The two token failures still end on the "close this window" page: the browser has its answer
  // before the outcome of the token exchange is known. A forged state or a denial is already
  // visible in the callback, so there the page itself says that the sign-in did not complete.
  const Case cases[] = {
      {"state mismatch", Behaviour::RedirectForged, TestBrowser::Mode::Follow,
       errors::kStateMismatch, "", "did not complete"},
      {"access denied", Behaviour::Deny, TestBrowser::Mode::Follow, errors::kDenied,
       "access_denied", "did not complete"},
      {"token endpoint 500", Behaviour::FailToken, TestBrowser::Mode::Follow,
       errors::kTokenExchangeFailed, "HTTP 500", "close this window"},
      {"token for another sign-in", Behaviour::WrongNonce, TestBrowser::Mode::Follow,
       errors::kTokenExchangeFailed, "another sign-in", "close this window"},
      {"user never finishes", Behaviour::Grant, TestBrowser::Mode::Ignore, errors::kCancelled, "",
       nullptr},
      {"no browser", Behaviour::Grant, TestBrowser::Mode::Unavailable, errors::kCancelled,
       "browser", nullptr},
  };
  for (const auto& c : cases) {
    provider.setBehaviour(c.behaviour);
    GoogleSignInConfig settings = config();
    // Ends the case in which nobody ever answers after 300 ms instead of the default wait.
    settings.userTimeout = std::chrono::milliseconds(300);
    // A new client for each case, so an account kept by mistake can only come from the case being
    // checked.
    auto signIn = client(c.browser, settings);
    // The browser is shared by all cases and its count keeps growing, so the visit to wait for is
    // the next one after this count. The Ignore and Unavailable cases add none.
    const int visitsBefore = browser.visits();
    const auto result = testing::awaitTask(signIn->signIn());

    ASSERT_FALSE(result.ok()) << c.name;
    // rfind with position 0 looks only at the start of the message, which makes this a prefix
    // check.
    EXPECT_EQ(result.error().message.rfind(c.expected, 0), 0u)
        << c.name << ": " << result.error().message;
    EXPECT_NE(result.error().message.find(c.detail), std::string::npos)
        << c.name << ": " << result.error().message;
    EXPECT_FALSE(signIn->currentAccount()) << c.name;
    if (c.page) {
      EXPECT_NE(browser.pageOfVisit(visitsBefore + 1).body.find(c.page), std::string::npos)
          << c.name;
    }
  }
}

TEST_F(GoogleSignInFlow, CancelEndsTheWaitForTheBrowserAndClosesTheLoopbackAtOnce) {
  auto signIn = client(TestBrowser::Mode::Abandon, config());
  EXPECT_FALSE(signIn->cancel("nothing waits")) << "no sign-in under way";
  const auto underWay = signIn->signIn();
  // Waits until the sign-in page has been fetched, so that the cancel meets a sign-in that is
  // waiting for its callback. The wait also returns after its timeout, hence the count check that
  // follows.
  browser.pageOfVisit(1);
  ASSERT_EQ(browser.visits(), 1) << "the sign-in page was shown";
  const auto authorization = provider.lastAuthorization();
  // A callback with the right state, as if the user finished after all; only a closed loopback can
  // keep it out.
  const std::string lateAnswer =
      authorization.at("redirect_uri") + "?code=late&state=" + authorization.at("state");

  EXPECT_TRUE(signIn->cancel("another sign-in was chosen"));
  // Checked before the task is awaited, so the closing has to be done by cancel itself and not by
  // the later completion of the task.
  EXPECT_FALSE(visit(lateAnswer).reached) << "the loopback stops listening with the cancel";
  const auto result = testing::awaitTask(underWay);

  ASSERT_FALSE(result.ok());
  // The reason given to cancel reaches the caller, after the fixed text and a colon.
  EXPECT_EQ(result.error().message,
            std::string(errors::kCancelled) + ": another sign-in was chosen");
  EXPECT_FALSE(signIn->currentAccount());
  EXPECT_FALSE(signIn->cancel("again")) << "the cancelled sign-in no longer waits";
  EXPECT_EQ(provider.verifiedExchanges(), 0);
}

TEST_F(GoogleSignInFlow, WithoutAClientIdFailsAtOnceWithoutOpeningTheBrowser) {
  GoogleSignInConfig settings = config();
  settings.clientId.clear();
  auto signIn = client(TestBrowser::Mode::Follow, settings);
  const auto task = signIn->signIn();

  // Nothing is awaited here: the task must already be complete when signIn returns.
  ASSERT_TRUE(task.done());
  ASSERT_FALSE(task.result().ok());
  EXPECT_EQ(task.result().error().message, errors::kNotConfigured);
  EXPECT_EQ(browser.opened(), 0);
}

TEST_F(GoogleSignInFlow, SignOutForgetsTheAccountEvenOfASignInUnderWay) {
  auto signIn = client(TestBrowser::Mode::Follow, config());
  ASSERT_TRUE(testing::awaitTask(signIn->signIn()).ok());
  signIn->signOut();
  EXPECT_FALSE(signIn->currentAccount());

  const auto underWay = signIn->signIn();
  // Signing out is not a cancel. The sign-in under way still completes successfully for its
  // caller, but its account is not kept as the current one.
  signIn->signOut();
  const auto result = testing::awaitTask(underWay);
  EXPECT_TRUE(result.ok());
  EXPECT_FALSE(signIn->currentAccount());
}

}  // namespace
}  // namespace tivrel::desktop
