// The page's service worker: every file of the game is kept, so the game starts and plays with no
// network at all. Online, each file comes fresh from the server (and is kept again); offline, the
// kept copy answers. The fonts with every character are kept once the page first fetched them. The kept responses carry the server's isolation headers, which the game's
// threads need.
"use strict";
const CACHE = "bombard";
const FILES = ["./", "index.html", "bombard-page.js", "bombard.js", "bombard.wasm", "bombard.worker.js", "bombard.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    } catch (e) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw e;
    }
  })());
});
