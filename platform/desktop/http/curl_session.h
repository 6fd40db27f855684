#pragma once
// What every libcurl transfer of the process shares: the library's one-time set-up, and the
// per-thread handle whose connection cache lets requests to the same host reuse connections.
#include <curl/curl.h>

#include <string>

#include "platform/http.h"

namespace tivrel::http::detail {

/// Calls curl_global_init once per process (idempotent, thread-safe).
void ensureCurlInitialised();

/// The calling thread's easy handle, reset to defaults; it keeps its open connections.
CURL* threadHandle();

/// An easy handle owned by its holder, for long transfers that must not tie up a thread's handle.
class OwnedHandle {
 public:
  OwnedHandle();
  ~OwnedHandle();
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  /// The handle; null when libcurl could not make one.
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

/// Keeps a header list alive for the duration of a transfer.
class HeaderList {
 public:
  explicit HeaderList(const Headers& headers);
  ~HeaderList();
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  /// The list for CURLOPT_HTTPHEADER.
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

/// Makes the handle open and close its sockets through the process's list of open sockets,
/// which closeConnections shuts down; call when a transfer is set up (after every reset).
void trackSockets(CURL* curl);

/// The text of a failed transfer: curl's detailed message when it gave one, else the code's.
std::string transferError(CURLcode code, const char* detail);

}  // namespace tivrel::http::detail
