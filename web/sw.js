// The page's service worker: it keeps one copy of one build (every file of it, named by content)
// so that a reload plays with the network off, and swaps that copy whole for the next build's.
// tools/web_pack.mjs writes the version and the file list in.
'use strict';
const VERSION = '/* deuce-version */';
const FILES = [/* deuce-files */];
const CACHE = 'deuce-' + VERSION;

// A new build is fetched whole before it takes over; until then the old copy serves. Its files
// were just loaded by the page, so they mostly come from the browser's own cache.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// The new copy in place, every other one goes.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('deuce-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page from the copy whatever its address says (?seed=3 is the same page); the files by name.
// Anything the copy lacks (a download the game makes) goes to the network as it would without us.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(page ? './' : request, { ignoreSearch: page }).then((kept) => kept || fetch(request))));
});
