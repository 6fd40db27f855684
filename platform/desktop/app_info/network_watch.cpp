/*
 * Waits on a kernel route socket and calls changed_ when links or addresses change. The
 * constructor opens the socket and an eventfd, then starts the thread; run() sleeps on both
 * descriptors. The destructor writes to the eventfd to end that sleep, and joins the thread before
 * closing anything it polls.
 */
#include "platform/desktop/app_info/network_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace tivrel::appinfo::desktop {
namespace {

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

int openRouteSocket() {
  const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return -1;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // close() may overwrite errno, and the constructor logs the reason the bind failed.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

NetworkWatch::NetworkWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  socket_ = openRouteSocket();
  // Created only when the socket opened, so errno still belongs to the call that failed when the
  // warning is written.
  if (socket_ >= 0) stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (socket_ < 0 || stop_ < 0) {
    log::warning(std::string("[AppInfo] network changes cannot be watched: ") +
                 std::strerror(errno));
    closeIfOpen(socket_);
    closeIfOpen(stop_);
    return;
  }
  // Started last, because run() reads both descriptors as soon as it begins.
  thread_ = std::thread([this] { run(); });
}

NetworkWatch::~NetworkWatch() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    if (::write(stop_, &one, sizeof one) < 0)
      log::warning("[AppInfo] network watch cannot be stopped");
    thread_.join();
  }
  closeIfOpen(socket_);
  closeIfOpen(stop_);
}

void NetworkWatch::run() {
  pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
  char buffer[8192];
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      log::warning(std::string("[AppInfo] network watch ended: ") + std::strerror(errno));
      return;
    }
    // Checked before the socket, so a stop request wins over messages that are still waiting.
    if (fds[1].revents) return;
    // The messages only say that something changed: the interfaces are read again whole.
    // A socket that overflowed (ENOBUFS) lost messages, which is a change as well.
    bool any = false;
    // The socket does not block, so this loop empties it and a burst of messages ends in a single
    // changed_ call.
    for (;;) {
      const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
      if (n > 0 || (n < 0 && errno == ENOBUFS)) {
        any = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    if (any) changed_();
  }
}

}  // namespace tivrel::appinfo::desktop
