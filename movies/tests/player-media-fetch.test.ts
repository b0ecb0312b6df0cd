import { test } from "node:test";
import assert from "node:assert/strict";
import { createServer, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { fetchBlobUrl } from "../src/player/media/blobUrl";

// A host that answers each path its own way; stalled answers are kept open until the end.
async function host(t: { after(fn: () => void): void }) {
  const open: ServerResponse[] = [];
  const server = createServer((req, res) => {
    switch (req.url) {
      case "/whole":
        res.writeHead(200, { "Content-Type": "video/x-flv" });
        res.end(Buffer.from("FLV\x01 whole file"));
        break;
      case "/missing":
        res.writeHead(404, "Not Found");
        res.end();
        break;
      case "/stalls-before-answering":
        open.push(res);
        break;
      case "/stalls-half-way":
        res.writeHead(200, { "Content-Type": "video/x-flv", "Content-Length": "100000" });
        res.write(Buffer.alloc(1000, 7));
        open.push(res);
        break;
    }
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => {
    for (const res of open) res.destroy();
    server.close();
  });
  return (path: string) => `http://127.0.0.1:${(server.address() as AddressInfo).port}${path}`;
}

test("a file fetched whole becomes a blob URL; a missing one is refused with its status", async (t) => {
  const url = await host(t);
  let pieces = 0;
  const blob = await fetchBlobUrl(url("/whole"), { idleMs: 5000, onProgress: () => pieces++ });
  const bytes = await (await fetch(blob.url)).text();
  assert.equal(bytes, "FLV\x01 whole file");
  assert.ok(pieces >= 2, "the answer and its bytes count as progress");
  blob.release();
  blob.release();
  await assert.rejects(fetchBlobUrl(url("/missing")), /404/);
});

test("a transfer that stops, before or after the answer, ends at the idle limit", { timeout: 20000 }, async (t) => {
  const url = await host(t);
  for (const path of ["/stalls-before-answering", "/stalls-half-way"]) {
    await assert.rejects(fetchBlobUrl(url(path), { idleMs: 300 }), /nothing arrived for 0.3 s/, path);
  }
});

test("the caller's signal ends a stalled transfer at once, as an abort", { timeout: 20000 }, async (t) => {
  const url = await host(t);
  const abort = new AbortController();
  const fetching = fetchBlobUrl(url("/stalls-half-way"), { signal: abort.signal, onProgress: () => abort.abort() });
  await assert.rejects(fetching, (e: Error) => e.name === "AbortError");
});
