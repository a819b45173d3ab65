// The app's service worker (scripts/pack-web fills in the build and its files): every file of
// the build is kept in a cache named after the build, and served from there first, so the game
// starts and plays with no network. A new build installs beside the running one and takes over
// only when no page of the old one runs (or when a page, as it starts, asks it to: index.html),
// never in the middle of a game; then the old caches go.
// Requests to other origins (analytics, remote settings, reports) are never touched: they
// reach the network or fail as they would without this worker.
'use strict';
var BUILD = '@BUILD@';
var FILES = @FILES@;
var PREFIX = 'zobrin-run-';
var CACHE = PREFIX + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Checked with the server, never taken from the browser's HTTP cache unchecked: the files of
    // one build only.
    return cache.addAll(FILES.map(function (name) { return new Request(name, { cache: 'no-cache' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.indexOf(PREFIX) === 0 && name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// A starting page that found this build waiting asks it to take over before the game runs.
self.addEventListener('message', function (event) {
  if (event.data === 'zobrin-take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The app's start, with whatever query a launcher adds.
    var scope = new URL(self.registration.scope);
    if (url.pathname !== scope.pathname && url.pathname !== scope.pathname + 'index.html') return;
    event.respondWith(caches.open(CACHE).then(function (cache) {
      return cache.match('./').then(function (hit) { return hit || fetch(request); });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true, ignoreVary: true }).then(function (hit) { return hit || fetch(request); });
  }));
});
