#include "server/accepted_connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tivrel::server {
namespace {

// The local port of a connected socket that is not listening; -1 for anything else.
int acceptedPort(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return -1;
  int listening = 0;
  socklen_t size = sizeof listening;
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening) return -1;
  sockaddr_storage peer{};
  socklen_t peerSize = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) return -1;
  sockaddr_storage local{};
  socklen_t localSize = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) return -1;
  if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in&>(local).sin_port);
  if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6&>(local).sin6_port);
  return -1;
}

}  // namespace

void endAcceptedConnections(int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A copy of the descriptor stays on one socket while it is looked at, even if a request
    // thread closes the number meanwhile and the system hands it out again.
    const int fd = ::fcntl(std::stoi(name), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) continue;
    if (acceptedPort(fd) == port) ::shutdown(fd, SHUT_RD);
    ::close(fd);
  }
}

}  // namespace tivrel::server
