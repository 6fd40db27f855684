/*
 * Shows notifications through the browser's Notification API, filtered by channels held in memory.
 * A channel has to be registered before show is called for it, or the message is only logged as a
 * warning. Permission is asked for at the first message that needs it, and that message appears
 * once the player agrees.
 */
#include <emscripten.h>

#include "platform/log.h"
#include "platform/web/services/web_services.h"

namespace tivrel::web {
namespace {

// clang-format off
EM_JS(void, tivrel_notify, (const char* title, const char* body), {
  var t = UTF8ToString(title), b = UTF8ToString(body);
  if (typeof Notification === 'undefined') { console.warn('[Notifications] this browser has none'); return; }
  function show() { try { new Notification(t, {body: b, lang: 'he', dir: 'rtl'}); } catch (e) { console.warn('[Notifications] ' + e); } }
  if (Notification.permission === 'granted') show();
  else if (Notification.permission === 'default')
    Notification.requestPermission().then(function(p) { if (p === 'granted') show(); else console.warn('[Notifications] not allowed'); });
  else console.warn('[Notifications] not allowed');
});
// clang-format on

}  // namespace

void WebNotifications::registerChannel(const NotificationChannel& channel) {
  channels_[channel.id] = channel;
}

void WebNotifications::show(const Notification& notification) {
  auto channel = channels_.find(notification.channelId);
  if (channel == channels_.end()) {
    log::warning("[Notifications] unknown channel \"" + notification.channelId + "\": not shown");
    return;
  }
  // A channel with importance None drops its messages without a log line.
  if (channel->second.importance == NotificationImportance::None) return;
  // The page copies both strings before it waits for permission, so the pointers need to last only
  // for this call.
  tivrel_notify(notification.title.c_str(), notification.body.c_str());
}

}  // namespace tivrel::web
