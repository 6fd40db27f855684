// Registers the service worker that keeps the game's files for the next start (instant, and
// playable on a bad connection). A page without service workers (a private window, an old
// browser, a page not served over HTTPS or from localhost) plays from the network.
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('[ServiceWorker] not registered: ' + error);
    });
  });
}
