// The sockets libcurl opens for the process's transfers, kept in one list so that the end of
// the program can close every connection at once (closeConnections), the idle ones libcurl
// keeps for reuse included.
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "platform/desktop/http/curl_session.h"
#include "platform/http.h"

namespace tivrel::http {
namespace {

struct OpenSockets {
  std::mutex mutex;
  std::set<curl_socket_t> sockets;
};

OpenSockets& openSockets() {
  static OpenSockets* open = new OpenSockets();  // used by transfers until the very end
  return *open;
}

curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address) {
  const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC,
                                   address->protocol);
  if (s == CURL_SOCKET_BAD) return s;
  OpenSockets& open = openSockets();
  std::lock_guard lock(open.mutex);
  open.sockets.insert(s);
  return s;
}

// The socket leaves the list before it is closed, so closeConnections never reaches a number
// that the system has already given to another file.
int closeSocket(void*, curl_socket_t s) {
  OpenSockets& open = openSockets();
  {
    std::lock_guard lock(open.mutex);
    open.sockets.erase(s);
  }
  return ::close(s);
}

}  // namespace

namespace detail {
void trackSockets(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, nullptr);
}
}  // namespace detail

void closeConnections() {
  OpenSockets& open = openSockets();
  std::lock_guard lock(open.mutex);
  for (curl_socket_t s : open.sockets) ::shutdown(s, SHUT_RDWR);
}

}  // namespace tivrel::http
