// SPDX-License-Identifier: GPL-2.0-or-later
// The site kept for visits without a network: on its first visit every file of the site
// (kSiteFiles, listed by the build) is stored in a cache named by the build's hash of them
// (kSiteVersion), and every request for one is answered from there. A new build is a new
// service worker: it stores its own set, and the old one is dropped once it takes over.
// The build writes kSiteVersion and kSiteFiles in below the first line.
'use strict';
const kCachePrefix = 'biorhythm-';
const kCacheName = kCachePrefix + kSiteVersion;

self.addEventListener('install', event => {
  // Fetched past the browser's HTTP cache, so that the set is this build's and no older file.
  event.waitUntil(caches.open(kCacheName)
    .then(cache => cache.addAll(kSiteFiles.map(file => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith(kCachePrefix) && name !== kCacheName)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A folder's address is its index; a page's options (kavel.html?scale=nearest) are the page's.
function storedOf(request) {
  const url = new URL(request.url);
  if (url.pathname.endsWith('/')) url.pathname += 'index.html';
  url.search = '';
  return url.href;
}

self.addEventListener('fetch', event => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCacheName)
    .then(cache => cache.match(storedOf(request)))
    .then(stored => stored || fetch(request)));
});
