// The service worker: keeps one whole build for offline play and quick
// starts. The build (tools/web/seal-page) writes every file's SHA-256 in
// FILES and names the cache after all of them (BUILD), so a new build is a
// new worker: it fetches and checks every file of its own before it takes
// over, and takes over only once no page of the old build is open; a page
// is always served one build whole, never a mix. A file that does not match
// its hash (the server changed it under the download) fails the install,
// and the next visit tries again.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'cinch-' + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Revalidated with the server: an unchanged file comes from the HTTP cache,
// which the page's own start has just filled; the hash says it is this build's.
async function fetchChecked(cache, file) {
  const response = await fetch(new Request(file, {cache: 'no-cache'}));
  if (!response.ok) throw new Error(file + ': ' + response.status);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== FILES[file]) throw new Error(file + ' is not the file of build ' + BUILD);
  await cache.put(file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(Object.keys(FILES).map((file) => fetchChecked(cache, file))))
    .catch(async (error) => {
      await caches.delete(CACHE);
      throw error;
    }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('cinch-') && name !== CACHE).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!(file in FILES)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(file)).then((cached) => cached || fetch(event.request)));
});
