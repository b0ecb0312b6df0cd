// The exported site's service worker (served as "sw.js" beside index.html): a reader who opened
// the magazine once opens it again without a network, with every page already seen, and "keep for
// offline" fetches the rest. The page, the player and the description come from the network when
// it answers (a new export reaches the reader at once) and from the cache when it does not; media
// come from the cache once fetched, which is brought up to date behind them. A video's range requests are answered from a whole copy
// where one is kept, and pass through otherwise.
import { KEEP_MESSAGE, KEPT_MESSAGE, SITE_FILES } from "./offlineProtocol";

interface FetchEvent extends Event {
  request: Request;
  respondWith(response: Promise<Response> | Response): void;
}
interface ExtendableEvent extends Event {
  waitUntil(work: Promise<unknown>): void;
}
interface WorkerGlobal {
  registration: { scope: string };
  skipWaiting(): Promise<void>;
  clients: { claim(): Promise<void> };
  addEventListener(type: string, listener: (e: Event) => void): void;
  onmessage: ((e: Event) => void) | null;
}
interface MessageFromPage extends ExtendableEvent {
  data: unknown;
  source: { postMessage(message: unknown): void } | null;
}

const worker = self as unknown as WorkerGlobal;
const scope = worker.registration.scope;
// Caches belong to the origin: each site of it keeps its own.
const CACHE = `kovi:${scope}`;
// What the player needs before any page, and what a new export changes.
const SHELL = [
  "",
  "index.html",
  "kovi/cover.js",
  "kovi/player.js",
  "kovi/player.css",
  "koviInfo.js",
  "koviInfo.xml",
  "koviPages.js",
  "manifest.webmanifest",
  SITE_FILES,
];
const fresh = new Set(SHELL.map((f) => new URL(f, scope).href));

async function keep(cache: Cache, url: string): Promise<boolean> {
  try {
    const response = await fetch(url, { cache: "no-cache" });
    if (response.status !== 200) return false;
    await cache.put(url, response);
    return true;
  } catch {
    return false;
  }
}

worker.addEventListener("install", (e) => {
  (e as ExtendableEvent).waitUntil(
    caches
      .open(CACHE)
      .then((cache) => Promise.all(SHELL.map((f) => keep(cache, new URL(f, scope).href))))
      .then(() => worker.skipWaiting()),
  );
});

worker.addEventListener("activate", (e) => (e as ExtendableEvent).waitUntil(worker.clients.claim()));

/** The part of a kept whole file a range request asks for. */
async function partOf(whole: Response, range: string): Promise<Response> {
  const body = await whole.blob();
  const m = /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  const size = body.size;
  let start = m && m[1] ? Number(m[1]) : NaN;
  let end = m && m[2] ? Number(m[2]) : size - 1;
  if (m && !m[1] && m[2]) {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  }
  if (!m || !(start >= 0) || start >= size) return new Response(null, { status: 416, headers: { "Content-Range": `bytes */${size}` } });
  end = Math.min(end, size - 1);
  return new Response(body.slice(start, end + 1), {
    status: 206,
    headers: {
      "Content-Type": whole.headers.get("Content-Type") ?? "application/octet-stream",
      "Content-Range": `bytes ${start}-${end}/${size}`,
      "Content-Length": String(end - start + 1),
    },
  });
}

async function answer(request: Request): Promise<Response> {
  const cache = await caches.open(CACHE);
  const url = request.url.split("#")[0];
  const range = request.headers.get("Range");
  if (range) {
    const whole = await cache.match(url);
    return whole ? partOf(whole, range) : fetch(request);
  }
  if (fresh.has(url) || request.mode === "navigate") {
    try {
      const response = await fetch(request, { cache: "no-cache" });
      if (response.status === 200) await cache.put(url, response.clone());
      return response;
    } catch {
      return (await cache.match(url, { ignoreSearch: true })) ?? (await cache.match(scope)) ?? Response.error();
    }
  }
  const kept = await cache.match(url);
  const refreshed = fetch(request).then(async (response) => {
    if (response.status === 200) await cache.put(url, response.clone());
    return response;
  });
  if (!kept) return refreshed;
  // The kept copy at once; the copy is brought up to date behind it, so a picture a new export
  // changed under the same name shows at the next visit.
  refreshed.catch(() => undefined);
  return kept;
}

worker.addEventListener("fetch", (e) => {
  const event = e as FetchEvent;
  if (event.request.method !== "GET" || !event.request.url.startsWith(scope)) return;
  event.respondWith(answer(event.request));
});

// "Keep for offline": every file of the site, those not kept yet fetched, the page told how far.
worker.onmessage = (e) => {
  const event = e as MessageFromPage;
  const data = event.data as { type?: string; files?: unknown } | null;
  if (data?.type !== KEEP_MESSAGE || !Array.isArray(data.files)) return;
  const files = data.files.filter((f): f is string => typeof f === "string").map((f) => new URL(f, scope).href);
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      let done = 0;
      let failed = 0;
      for (const url of files) {
        if (!(await cache.match(url)) && !(await keep(cache, url))) failed++;
        done++;
        event.source?.postMessage({ type: KEPT_MESSAGE, done, total: files.length, failed, finished: done === files.length });
      }
      if (files.length === 0) event.source?.postMessage({ type: KEPT_MESSAGE, done, total: 0, failed, finished: true });
    })(),
  );
};
