#pragma once
// Watches the kernel's network links and addresses on a netlink route socket, so that
// reachability is read again only when something changed. A thread of its own sleeps in
// poll() on the socket and reports each batch of changes.
#include <functional>
#include <thread>

namespace tivrel::appinfo::desktop {

class NetworkWatch {
 public:
  /// Starts watching; `changed` is called on the watch's thread after each batch of link or
  /// address messages. Not watching (logged) when the socket cannot be opened.
  explicit NetworkWatch(std::function<void()> changed);
  /// Stops the thread.
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  /// True while the socket is open and the thread runs.
  bool watching() const { return thread_.joinable(); }

 private:
  void run();

  std::function<void()> changed_;
  int socket_ = -1;
  int stop_ = -1;  // an eventfd that ends the thread's poll
  std::thread thread_;
};

}  // namespace tivrel::appinfo::desktop
