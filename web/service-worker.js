// The web game's service worker. It keeps every file of one build in a cache named after that
// build, so a second start is read from the cache: at once, and without a connection. The
// game's files are answered from that cache first; anything else (the service's own requests
// in particular) goes to the network untouched. A new build is a new worker (its BUILD
// differs): it fills a cache of its own, takes over, and removes the caches of older builds.
'use strict';

// Both lines are rewritten for each build by tools/pack-web-app.sh.
const BUILD = 'unpacked';
const FILES = ['./'];

const CACHE_PREFIX = 'tivrel-';
const CACHE = CACHE_PREFIX + BUILD;
const PAGE = new URL('./', self.location).href;
const KEPT = new Set(FILES.map((file) => new URL(file, self.location).href));

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The cache key of a request for one of the build's files, or null: the page for any
// navigation within the game's folder, else the file's address without its query.
function keptKey(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  const address = url.origin + url.pathname;
  if (request.mode === 'navigate' && (address === PAGE || address === PAGE + 'index.html')) {
    return PAGE;
  }
  return KEPT.has(address) ? address : null;
}

self.addEventListener('fetch', (event) => {
  const key = keptKey(event.request);
  if (!key) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key))
      .then((kept) => kept || fetch(event.request)));
});
