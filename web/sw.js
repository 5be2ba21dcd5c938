// Quorvel's offline copy: every file of one build in a cache named after the
// build, filled whole before this worker takes over and answered from it
// alone, so a page never mixes files of two builds.  A new build's worker
// drops the old cache when it takes over.
'use strict';
const kCache = 'quorvel-@QV_VERSION@';
const kFiles = [
  @QV_FILES@,
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the browser's own cache: the files as the server has them now.
    await cache.addAll(kFiles.map((name) => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('quorvel-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // The page's query (?/T) names no other file.
    const kept = await (await caches.open(kCache)).match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
