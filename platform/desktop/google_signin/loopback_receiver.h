#pragma once
// The loopback redirect of a sign-in: a tiny HTTP server on 127.0.0.1 at a port of the
// system's choosing that takes exactly one callback from the browser, checks its state,
// answers a page the user can close, and stops listening. Waiting longer than the timeout
// counts as the user giving up; an abandoned wait stops listening at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/task.h"

namespace httplib {
class Server;
}

namespace tivrel::desktop {

class LoopbackReceiver {
 public:
  /// Listens for the callback of the sign-in with this state; fails when no port can be opened.
  static Result<std::shared_ptr<LoopbackReceiver>> start(std::string expectedState,
                                                         std::chrono::milliseconds timeout);
  ~LoopbackReceiver();
  LoopbackReceiver(const LoopbackReceiver&) = delete;
  LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

  /// The redirect URI to name in the authorization request.
  std::string redirectUri() const;
  /// Completes with the authorization code of the callback, or fails: cancelled (timeout or
  /// abandon), refused (an error parameter), or a state that does not match.
  Task<std::string> code() const { return outcome_.task(); }
  /// Ends the wait now with this error (the browser could not be opened, the sign-in was
  /// cancelled) and stops listening; false when the wait had already ended.
  bool abandon(std::string message);

 private:
  LoopbackReceiver(std::string expectedState, std::chrono::milliseconds timeout);
  /// Completes the wait unless it has ended; true when this call ended it.
  bool settle(Result<std::string> result);
  void watch(std::chrono::milliseconds timeout);
  /// Stops the server, once however many ask.
  void stopListening();

  std::string expectedState_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  Promise<std::string> outcome_;
  std::mutex mutex_;
  std::condition_variable settled_;
  bool answered_ = false;
  std::atomic<bool> listenerDone_{false};
  std::atomic<bool> stopped_{false};
  std::thread listener_;
  std::thread watchdog_;
};

}  // namespace tivrel::desktop
