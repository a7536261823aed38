// The page's own files, kept in the browser's cache so that once loaded the
// page opens and converts with no network. Each of them is asked of the
// server first, so that a new build is taken as soon as it is served, and
// taken from the cache only when the server cannot be reached. Nothing else
// is kept: the user's movies and sound never pass through here.
const CACHE = "brindlepot-page";
const FILES = ["./", "index.html", "page.css", "page.js", "worker.js", "zip.js", "engine.js", "engine.wasm",
  "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"];
const KEPT = new Set(FILES.map((file) => new URL(file, self.location).href));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  url.search = "";
  if (event.request.method === "GET" && KEPT.has(url.href)) event.respondWith(serverFirst(event.request, url.href));
});

async function serverFirst(request, key) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(key, response.clone());
    return response;
  } catch (unreachable) {
    const kept = await cache.match(key);
    if (kept) return kept;
    throw unreachable;
  }
}
