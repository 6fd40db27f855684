// The push-message client in the browser: the page's EventSource keeps the service's message
// stream open and opens it again after a loss by itself (sending the last event's id), so no
// thread and no pause of our own are needed. Each "notification" event goes to the main thread.
#include "platform/cloud/cloud_push.h"

#include <emscripten.h>

#include <functional>
#include <map>

#include "platform/log.h"

namespace tivrel::cloud {
namespace {

// The open streams: their client and what a notification event's data goes to.
struct Stream {
  const CloudPush* client;
  std::function<void(const std::string&)> deliver;
};

std::map<int, Stream>& streams() {
  static std::map<int, Stream> open;
  return open;
}

// clang-format off
EM_JS(void, tivrel_stream_open, (int id, const char* url), {
  var streams = Module.tivrelStreams || (Module.tivrelStreams = {});
  var source = new EventSource(UTF8ToString(url));
  streams[id] = source;
  function call(kind, data) {
    var size = lengthBytesUTF8(data) + 1, p = _malloc(size);
    stringToUTF8(data, p, size);
    _tivrel_stream_event(id, kind, p);
    _free(p);
  }
  source.addEventListener('open', function() { call(0, String()); });
  source.addEventListener('error', function() { call(1, source.readyState === 2 ? 'closed' : 'reconnecting'); });
  source.addEventListener('notification', function(e) { call(2, String(e.data)); });
});
EM_JS(void, tivrel_stream_close, (int id), {
  var streams = Module.tivrelStreams || {};
  if (streams[id]) { streams[id].close(); delete streams[id]; }
});
// clang-format on

int idOf(const CloudPush* push) {
  for (const auto& [id, open] : streams())
    if (open.client == push) return id;
  return 0;
}

}  // namespace

CloudPush::CloudPush(ServiceEndpoint endpoint, Backoff backoff)
    : endpoint_(std::move(endpoint)), backoff_(backoff) {}

CloudPush::~CloudPush() { stop(); }

void CloudPush::stop() {
  stopping_ = true;
  if (const int id = idOf(this)) {
    tivrel_stream_close(id);
    streams().erase(id);
  }
}

int CloudPush::subscribe(Handler handler) {
  const int id = nextId_++;
  (*handlers_)[id] = std::move(handler);
  if (!stopping_ && !idOf(this)) {
    static int lastStream = 0;
    streams()[++lastStream] = {this, [this](const std::string& data) { deliver(data); }};
    tivrel_stream_open(lastStream, (endpoint_.baseUrl + "/v1/messages/stream").c_str());
  }
  return id;
}

void CloudPush::unsubscribe(int id) { handlers_->erase(id); }

}  // namespace tivrel::cloud

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_stream_event(int id, int kind, const char* data) {
  using namespace tivrel;
  auto found = cloud::streams().find(id);
  if (found == cloud::streams().end()) return;
  switch (kind) {
    case 0:
      log::info("Push messages: connected");
      break;
    case 1:
      log::warning(std::string("Push messages: connection lost: ") + data);
      break;
    default:
      found->second.deliver(data);
      break;
  }
}
