/*
 * Manages the lifetime of libcurl's handles and header lists. Both ways of getting a handle run
 * the global set-up first, since curl_global_init has to precede other use of the library.
 */
#include "platform/desktop/http/curl_session.h"

#include <memory>
#include <mutex>

namespace tivrel::http::detail {

void ensureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
}  // namespace

CURL* threadHandle() {
  ensureCurlInitialised();
  thread_local std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  // Reset clears the options of the previous request but keeps live connections and the DNS cache.
  // The pointer stays owned by the thread, so callers must not clean it up.
  if (handle) curl_easy_reset(handle.get());
  return handle.get();
}

OwnedHandle::OwnedHandle() : handle_((ensureCurlInitialised(), curl_easy_init())) {}

OwnedHandle::~OwnedHandle() {
  if (handle_) curl_easy_cleanup(handle_);
}

HeaderList::HeaderList(const Headers& headers) {
  // libcurl would otherwise ask for "100 Continue" before larger bodies, costing a round trip.
  list_ = curl_slist_append(list_, "Expect:");
  for (const auto& [name, value] : headers) {
    std::string line = name + ": " + value;
    list_ = curl_slist_append(list_, line.c_str());
  }
}

HeaderList::~HeaderList() { curl_slist_free_all(list_); }

std::string transferError(CURLcode code, const char* detail) {
  if (detail && *detail) return detail;
  return curl_easy_strerror(code);
}

}  // namespace tivrel::http::detail
