// The web app's service worker: it keeps the game for offline play and serves every file of
// the page with the headers that isolate it across origins (without them the browser gives the
// page no shared memory, so no threads), so a static host that sends no headers still works.
// A new build has a new VERSION: the browser installs this worker anew, the new files are
// cached, the old cache is dropped, and the next start runs the new version.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'kolumo-' + VERSION;
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((key) => key.startsWith('kolumo-') && key !== CACHE)
          .map((key) => caches.delete(key))))
      .then(() => self.clients.claim()));
});

function isolated(response) {
  // An opaque or failed response carries no headers to add to.
  if (!response || response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body,
                      {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(request, {ignoreSearch: true}) ||
        (request.mode === 'navigate' ? await cache.match('./') : undefined);
    if (cached) return isolated(cached);
    const response = await fetch(request);
    // What the game fetches on first need (the opening book) is kept for offline play too.
    if (response.ok && new URL(request.url).pathname.includes('/book/')) {
      await cache.put(request, response.clone());
    }
    return isolated(response);
  })());
});
