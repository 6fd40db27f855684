// The sockets libcurl opens for the process's transfers, kept in one list so that the end of
// the program can close every connection at once (closeConnections), the idle ones libcurl
// keeps for reuse included. Each close starts a new generation: a transfer of an earlier one
// may open no socket after it, since libcurl would otherwise retry a request cut that way on
// a fresh connection and wait out its whole timeout.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <set>

#include "platform/desktop/http/curl_session.h"
#include "platform/http.h"

namespace tivrel::http {
namespace {

struct OpenSockets {
  std::mutex mutex;
  std::set<curl_socket_t> sockets;
  std::uintptr_t generation = 0;
};

OpenSockets& openSockets() {
  static OpenSockets* open = new OpenSockets();  // used by transfers until the very end
  return *open;
}

// The transfer's generation comes as the callback's data.
curl_socket_t openSocket(void* generation, curlsocktype, curl_sockaddr* address) {
  OpenSockets& open = openSockets();
  std::lock_guard lock(open.mutex);
  if (reinterpret_cast<std::uintptr_t>(generation) != open.generation) return CURL_SOCKET_BAD;
  const curl_socket_t s =
      ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (s != CURL_SOCKET_BAD) open.sockets.insert(s);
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
  OpenSockets& open = openSockets();
  std::uintptr_t generation;
  {
    std::lock_guard lock(open.mutex);
    generation = open.generation;
  }
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, reinterpret_cast<void*>(generation));
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, nullptr);
}
}  // namespace detail

void closeConnections() {
  OpenSockets& open = openSockets();
  std::lock_guard lock(open.mutex);
  ++open.generation;
  for (curl_socket_t s : open.sockets) ::shutdown(s, SHUT_RDWR);
}

}  // namespace tivrel::http
