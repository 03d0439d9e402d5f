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

// The page hands over its store as it goes away (a reload, a closed tab): the page's own copy to
// IndexedDB would be cut off with it, while this worker lives on to finish the write. The entries
// are those of the page's file system (IDBFS's database of the store's folder, in its own form):
// each one put, and every other path of that database removed, as IDBFS's own copy does.
self.addEventListener("message", (event) => {
  const store = event.data && event.data.bombardStore;
  if (!store) return;
  event.waitUntil(new Promise((resolve) => {
    const open = indexedDB.open(store.database, store.version);
    open.onupgradeneeded = () => {  // as IDBFS makes it: one store of entries, by time
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) db.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
    };
    open.onerror = () => resolve();
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction("FILE_DATA", "readwrite");
      const files = tx.objectStore("FILE_DATA");
      files.getAllKeys().onsuccess = (e) => {
        for (const key of e.target.result) if (!(key in store.entries)) files.delete(key);
        for (const [path, entry] of Object.entries(store.entries)) files.put(entry, path);
      };
      tx.oncomplete = tx.onerror = tx.onabort = () => { db.close(); resolve(); };
    };
  }));
});
