// Requests over libcurl: one blocking transfer per request on a worker thread, and the
// streaming receive that a thread of the caller's own runs.
#include <optional>
#include <string>

#include "platform/desktop/http/curl_session.h"
#include "platform/desktop/http/request_form.h"
#include "platform/http.h"

namespace tivrel::http {
namespace {

// An answer bigger than this is refused rather than held in memory.
constexpr size_t kMaxBodyBytes = 64u << 20;
// Applies to GET, the one method for which configure turns on following redirects.
constexpr long kMaxRedirects = 5;

// tooLarge records that onBodyPiece itself broke off the transfer, which libcurl reports only as a
// general write error.
struct Collected {
  Response response;
  bool tooLarge = false;
};

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Keeps the headers of the last answer only (a redirect or "100 Continue" starts over).
size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<Response*>(user);
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // For "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, so the reason is "Not Found".
    // A status line without a reason, as in HTTP/2, leaves it empty.
    out->headers.clear();
    const auto codeStart = line.find(' ');
    const auto reasonStart =
        codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
    out->reason =
        reasonStart == std::string_view::npos ? "" : trimmed(line.substr(reasonStart + 1));
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // Splits at the first colon, so values may contain colons themselves. The blank line that ends
    // the headers has none and is skipped.
    out->headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  // Any other count would make libcurl abort the transfer.
  return size * count;
}

size_t onBodyPiece(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<Collected*>(user);
  const size_t bytes = size * count;
  // Checked before appending, so the body never grows past the limit, whatever length the server
  // announced.
  if (out->response.body.size() + bytes > kMaxBodyBytes) {
    out->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  out->response.body.append(data, bytes);
  return bytes;
}

// Sets what every transfer needs: method, URL, body, headers and limits.
void configure(CURL* curl, const Request& request, const detail::HeaderList& headers,
               char* errorText) {
  detail::trackSockets(curl);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for timeouts, which is required when transfers run on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "tivrel");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.timeouts.connect.count()));
  // Zero means no overall limit to libcurl. The limit covers the whole transfer, so a long stream
  // needs a fitting value.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeouts.total.count()));
  // Only GET follows redirects; for other methods a 3xx answer is returned to the caller as it is.
  // A body set on a GET request is not sent.
  if (request.method == Method::Get) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methodName(request.method));
  // Without POSTFIELDS the request goes out with no body at all, whereas an empty POST, PUT or
  // PATCH still sends a length of zero.
  if (request.method == Method::Delete && request.body.empty()) return;
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  // The explicit size lets bodies contain zero bytes; otherwise libcurl would measure them with
  // strlen.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
}

Result<Response> perform(const Request& request) {
  if (auto invalid = invalidRequest(request)) return Error{*invalid};
  CURL* curl = detail::threadHandle();
  if (!curl) return Error{"could not start an HTTP transfer"};
  const detail::HeaderList headers(request.headers);
  char errorText[CURL_ERROR_SIZE] = {};
  configure(curl, request, headers, errorText);
  Collected collected;
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collected.response);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBodyPiece);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
  const CURLcode code = curl_easy_perform(curl);
  // Tested before code, so the caller learns of the size limit and not of a write error.
  if (collected.tooLarge)
    return Error{"answer larger than " + std::to_string(kMaxBodyBytes >> 20) + " MiB"};
  if (code != CURLE_OK) return Error{detail::transferError(code, errorText)};
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  collected.response.status = static_cast<int>(status);
  // The move is explicit because a member of a local is not moved implicitly on return.
  return std::move(collected.response);
}

// Shared by both stream callbacks. onData is only a reference, which holds because receiveStream
// blocks until the transfer ends.
struct StreamState {
  CURL* curl;
  const std::function<bool(std::string_view)>& onData;
  bool stoppedByCaller = false;
};

size_t onStreamPiece(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<StreamState*>(user);
  long status = 0;
  curl_easy_getinfo(state->curl, CURLINFO_RESPONSE_CODE, &status);
  // Reporting the piece as consumed drops it but lets the transfer finish, so the caller still
  // gets the error status.
  if (status < 200 || status >= 300)
    return size * count;  // an error answer's body is not the stream
  if (!state->onData(std::string_view(data, size * count))) {
    state->stoppedByCaller = true;
    return 0;
  }
  return size * count;
}

// libcurl calls this about once a second even while nothing arrives, so a silent stream can
// still be stopped.
int onStreamIdle(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<StreamState*>(user);
  // An empty view means "nothing new, go on?", so onData must accept one at any time, even before
  // the peer has answered.
  if (!state->onData({})) {
    state->stoppedByCaller = true;
    return 1;
  }
  return 0;
}

}  // namespace

Task<Response> send(Request request) {
  // The request moves into the task, so the caller's strings need not outlive the call. perform
  // then uses the handle of whichever thread runs it.
  return runInBackground([request = std::move(request)] { return perform(request); });
}

Result<int> receiveStream(const Request& request,
                          const std::function<bool(std::string_view)>& onData) {
  if (auto invalid = invalidRequest(request)) return Error{*invalid};
  detail::OwnedHandle handle;
  CURL* curl = handle.get();
  if (!curl) return Error{"could not start an HTTP transfer"};
  const detail::HeaderList headers(request.headers);
  char errorText[CURL_ERROR_SIZE] = {};
  configure(curl, request, headers, errorText);
  StreamState state{curl, onData};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onStreamPiece);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  // libcurl calls the progress function only when NOPROGRESS is off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onStreamIdle);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // A stop by the caller also makes curl_easy_perform fail, so it is handled before code. It
  // counts as success once a status has arrived; status 0 means no answer came.
  if (state.stoppedByCaller) {
    if (status == 0) return Error{"stopped before the peer answered"};
    return static_cast<int>(status);
  }
  if (code != CURLE_OK) return Error{detail::transferError(code, errorText)};
  // A status such as 404 is returned as a value; only a failed transfer is an Error.
  return static_cast<int>(status);
}

}  // namespace tivrel::http
