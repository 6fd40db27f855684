// Handing a received notification to the subscribers, the same however the stream is read.
#include "platform/cloud/cloud_push.h"
#include "platform/log.h"

namespace tivrel::cloud {

void CloudPush::deliver(const std::string& data) {
  const Json message = Json::parse(data, nullptr, false);
  if (!message.is_object() || !message.contains("title") || !message["title"].is_string() ||
      !message.contains("body") || !message["body"].is_string()) {
    log::warning("Push messages: ignored a message that is not a title and a body");
    return;
  }
  PushMessage push{message["title"], message["body"]};
  std::weak_ptr<Handlers> handlers = handlers_;
  mainthread::post([handlers, push] {
    const auto live = handlers.lock();
    if (!live) return;
    const Handlers current = *live;  // a handler may unsubscribe while being called
    for (const auto& [id, handler] : current) {
      if (live->count(id)) handler(push);
    }
  });
}

}  // namespace tivrel::cloud
