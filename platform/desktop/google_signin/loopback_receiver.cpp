/*
 * Runs a small HTTP server on one thread and a timeout watchdog on another, and turns whichever
 * ending comes first into the single outcome of the wait. The request handler, the watchdog,
 * abandon and the destructor all end the wait through settle, where answered_ under mutex_ lets
 * one of them win. Later requests find answered_ set and get the "finished" page. Destruction ends
 * the wait, stops the server and then joins both threads, because both use this object.
 */
#include "platform/desktop/google_signin/loopback_receiver.h"

#include <httplib.h>

#include "platform/google_signin.h"

namespace tivrel::desktop {
namespace {

constexpr const char* kReceivedPage =
    "<!doctype html><meta charset=\"utf-8\"><title>Sign-in received</title>"
    "<p>The game has your sign-in. You can close this window and return to the game.</p>";
constexpr const char* kNotSignedInPage =
    "<!doctype html><meta charset=\"utf-8\"><title>Not signed in</title>"
    "<p>The sign-in did not complete. You can close this window and return to the game.</p>";
constexpr const char* kFinishedPage =
    "<!doctype html><meta charset=\"utf-8\"><title>Finished</title>"
    "<p>This sign-in is already finished. You can close this window.</p>";

}  // namespace

Result<std::shared_ptr<LoopbackReceiver>> LoopbackReceiver::start(
    std::string expectedState, std::chrono::milliseconds timeout) {
  // The constructor is private, which rules out make_shared. It cannot return an error either, so
  // a failed bind shows as a port_ that is not positive.
  std::shared_ptr<LoopbackReceiver> receiver(
      new LoopbackReceiver(std::move(expectedState), timeout));
  if (receiver->port_ <= 0) return Error{"no loopback port could be opened for the sign-in"};
  return receiver;
}

LoopbackReceiver::LoopbackReceiver(std::string expectedState, std::chrono::milliseconds timeout)
    : expectedState_(std::move(expectedState)), server_(std::make_unique<httplib::Server>()) {
  // Two workers, so one slow connection does not block the browser's callback. Closing each
  // connection after one answer keeps idle ones from holding a worker.
  server_->new_task_queue = [] { return new httplib::ThreadPool(2); };
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(5, 0);
  server_->set_payload_max_length(16 * 1024);
  server_->Get("/", [this](const httplib::Request& request, httplib::Response& response) {
    {
      std::lock_guard lock(mutex_);
      if (answered_) {
        response.status = 410;
        response.set_content(kFinishedPage, "text/html; charset=utf-8");
        return;
      }
    }
    // State comes first, so neither an error nor a code from another sign-in is taken as this
    // one's result.
    if (request.get_param_value("state") != expectedState_) {
      response.status = 400;
      response.set_content(kNotSignedInPage, "text/html; charset=utf-8");
      settle(Error{std::string(google_signin_errors::kStateMismatch)});
    } else if (request.has_param("error")) {
      response.set_content(kNotSignedInPage, "text/html; charset=utf-8");
      settle(Error{std::string(google_signin_errors::kDenied) + request.get_param_value("error")});
    } else if (const auto code = request.get_param_value("code"); code.empty()) {
      response.status = 400;
      response.set_content(kNotSignedInPage, "text/html; charset=utf-8");
      settle(Error{std::string(google_signin_errors::kDenied) + "no authorization code"});
    } else {
      response.set_content(kReceivedPage, "text/html; charset=utf-8");
      // The handler settles but does not stop the server: the page is sent only after the handler
      // returns.
      settle(code);
    }
  });
  // Binding happens before the listener starts, so redirectUri knows the port as soon as
  // construction ends. If it fails, no thread is started.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return;
  listener_ = std::thread([this] {
    server_->listen_after_bind();
    // Ends the wait loop below even when listening fails at once and is_running never becomes
    // true.
    listenerDone_ = true;
  });
  // A stop before the server counts as running would be lost, and the listener never joined.
  while (!server_->is_running() && !listenerDone_) std::this_thread::yield();
  watchdog_ = std::thread([this, timeout] { watch(timeout); });
}

LoopbackReceiver::~LoopbackReceiver() {
  abandon(std::string(google_signin_errors::kCancelled));
  // Needed when an answer came earlier: abandon then returns false without stopping the server,
  // and the join below would never return.
  stopListening();
  if (listener_.joinable()) listener_.join();
  if (watchdog_.joinable()) watchdog_.join();
}

std::string LoopbackReceiver::redirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool LoopbackReceiver::abandon(std::string message) {
  const bool ended = settle(Error{std::move(message)});
  // A wait given up must not leave a port open for a late answer.
  if (ended) stopListening();
  return ended;
}

void LoopbackReceiver::stopListening() {
  if (port_ > 0 && !stopped_.exchange(true)) server_->stop();
}

bool LoopbackReceiver::settle(Result<std::string> result) {
  {
    std::lock_guard lock(mutex_);
    if (answered_) return false;
    answered_ = true;
  }
  // Wakes the watchdog so that it ends now and not at its timeout. The outcome is completed
  // outside the lock, so code run by it would not find mutex_ held.
  settled_.notify_all();
  outcome_.complete(std::move(result));
  return true;
}

void LoopbackReceiver::watch(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups and an answer that came before the wait began. The lock
  // is released before abandon because settle takes the same mutex.
  if (!settled_.wait_for(lock, timeout, [this] { return answered_; })) {
    lock.unlock();
    abandon(std::string(google_signin_errors::kCancelled));
  }
}

}  // namespace tivrel::desktop
