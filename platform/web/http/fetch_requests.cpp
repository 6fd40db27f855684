// HTTP requests through the browser's fetch. The page's main thread never blocks: a request
// starts at once and its answer (or failure) comes back through a callback that posts to the
// main-thread queue, where the waiting task resumes. Failures read as the desktop client's do:
// "Operation timed out after N milliseconds", "Could not connect to the server: …",
// "answer larger than 64 MiB". The browser does not tell when a connection has opened, so the
// whole-exchange limit is the one applied.
#include <emscripten.h>

#include <cstdlib>
#include <map>

#include "platform/desktop/http/request_form.h"
#include "platform/http.h"
#include "platform/log.h"

namespace tivrel::http {
namespace {

constexpr int kMaxBodyBytes = 64 << 20;

std::map<int, Promise<Response>>& pending() {
  static std::map<int, Promise<Response>> requests;
  return requests;
}

// Headers as "name\tvalue\n" lines, the form the page's side reads and writes.
std::string headerLines(const Headers& headers) {
  std::string lines;
  for (const auto& [name, value] : headers) lines += name + "\t" + value + "\n";
  return lines;
}

Headers parseHeaderLines(std::string_view lines) {
  Headers headers;
  while (!lines.empty()) {
    const auto end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    const auto tab = line.find('\t');
    if (tab != std::string_view::npos)
      headers.emplace_back(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return headers;
}

// clang-format off
// (No backslash escapes inside EM_JS: the compiler's metadata would not parse.)
EM_JS(void, tivrel_fetch_start, (int id, const char* method, const char* url, const char* headers,
                                 const unsigned char* body, int size, int totalMs, int maxBytes), {
  var fetches = Module.tivrelFetches || (Module.tivrelFetches = {});
  var controller = new AbortController();
  var state = {controller: controller, why: String()};
  fetches[id] = state;
  var init = {method: UTF8ToString(method), headers: new Headers(), signal: controller.signal,
              credentials: 'same-origin', cache: 'no-store'};
  var TAB = String.fromCharCode(9), NEWLINE = String.fromCharCode(10);
  UTF8ToString(headers).split(NEWLINE).forEach(function(line) {
    var tab = line.indexOf(TAB);
    if (tab > 0) init.headers.append(line.substring(0, tab), line.substring(tab + 1));
  });
  if (size > 0) init.body = HEAPU8.slice(body, body + size);
  // A small request (a save) outlives the page that sent it, as the browser allows.
  init.keepalive = size < 60000;
  var timer = totalMs > 0 ? setTimeout(function() {
    state.why = 'Operation timed out after ' + totalMs + ' milliseconds';
    controller.abort();
  }, totalMs) : 0;
  function text(value) {
    var n = lengthBytesUTF8(value) + 1, p = _malloc(n);
    stringToUTF8(value, p, n);
    return p;
  }
  function finish(status, reason, headerText, bytes, error) {
    clearTimeout(timer);
    delete fetches[id];
    var data = 0, length = 0;
    if (bytes && bytes.length) { length = bytes.length; data = _malloc(length); HEAPU8.set(bytes, data); }
    var r = text(reason), h = text(headerText), e = text(error);
    _tivrel_fetch_done(id, status, r, h, data, length, e);
    _free(r); _free(h); _free(e); if (data) _free(data);
  }
  fetch(UTF8ToString(url), init).then(function(response) {
    var lines = String();
    response.headers.forEach(function(value, name) { lines += name + TAB + value + NEWLINE; });
    return response.arrayBuffer().then(function(buffer) {
      if (buffer.byteLength > maxBytes)
        finish(0, String(), String(), null, 'answer larger than ' + (maxBytes >> 20) + ' MiB');
      else
        finish(response.status, response.statusText, lines, new Uint8Array(buffer), String());
    });
  }).catch(function(error) {
    finish(0, String(), String(), null, state.why || ('Could not connect to the server: ' + error.message));
  });
});

EM_JS(void, tivrel_fetch_stop_all, (), {
  var fetches = Module.tivrelFetches || {};
  Object.keys(fetches).forEach(function(id) {
    fetches[id].why = 'stopped before the peer answered';
    fetches[id].controller.abort();
  });
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_fetch_done(int id, int status, const char* reason,
                                                       const char* headers,
                                                       const unsigned char* body, int size,
                                                       const char* error) {
  auto found = pending().find(id);
  if (found == pending().end()) return;
  Promise<Response> promise = found->second;
  pending().erase(found);
  Result<Response> result = Error{std::string(error)};
  if (status != 0) {
    Response response;
    response.status = status;
    response.reason = reason;
    response.headers = parseHeaderLines(headers);
    response.body.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(size));
    result = std::move(response);
  }
  mainthread::post(
      [promise, result = std::move(result)]() mutable { promise.complete(std::move(result)); });
}

Task<Response> send(Request request) {
  if (auto invalid = invalidRequest(request)) return Task<Response>::fromResult(Error{*invalid});
  static int lastId = 0;
  const int id = ++lastId;
  Promise<Response> promise;
  pending().emplace(id, promise);
  tivrel_fetch_start(id, methodName(request.method), request.url.c_str(),
                     headerLines(request.headers).c_str(),
                     reinterpret_cast<const unsigned char*>(request.body.data()),
                     static_cast<int>(request.body.size()),
                     static_cast<int>(request.timeouts.total.count()), kMaxBodyBytes);
  return promise.task();
}

void closeConnections() { tivrel_fetch_stop_all(); }

// The page's main thread cannot block: message streams are read through EventSource
// (platform/web/push), never through this call.
Result<int> receiveStream(const Request&, const std::function<bool(std::string_view)>&) {
  return Error{"a blocking stream cannot run in the browser"};
}

}  // namespace tivrel::http
