// Media bytes from the host, whole, and as an object URL. The web engine's own media loader cannot
// play the host's custom scheme, so the movie fetches the file itself and hands the player a blob.

export interface BlobHandle {
  url: string;
  release(): void;
}

export interface FetchOptions {
  signal?: AbortSignal;
  /** Hears of every piece that arrives, so a caller can tell a slow transfer from a stopped one. */
  onProgress?: () => void;
  /** Gives up when nothing arrives for this long; without it the caller's signal is the only end. */
  idleMs?: number;
}

/** Fetches `url` whole as an object URL; rejects as fetchBytes does. */
export async function fetchBlobUrl(url: string, options: FetchOptions = {}): Promise<BlobHandle> {
  const { bytes, type } = await fetchWhole(url, options);
  return blobHandle(new Blob([bytes], { type }));
}

/** Fetches `url` whole; rejects on a missing file (any status but 2xx), when aborted, or when idle. */
export async function fetchBytes(url: string, options: FetchOptions = {}): Promise<Uint8Array<ArrayBuffer>> {
  return (await fetchWhole(url, options)).bytes;
}

/** An object URL for `blob`, let go once. */
export function blobHandle(blob: Blob): BlobHandle {
  const objectUrl = URL.createObjectURL(blob);
  let released = false;
  return {
    url: objectUrl,
    release() {
      if (released) return;
      released = true;
      URL.revokeObjectURL(objectUrl);
    },
  };
}

async function fetchWhole(url: string, options: FetchOptions): Promise<{ bytes: Uint8Array<ArrayBuffer>; type: string }> {
  const { signal, onProgress, idleMs } = options;
  const own = new AbortController();
  const passOn = () => own.abort(signal?.reason);
  if (signal?.aborted) passOn();
  else signal?.addEventListener("abort", passOn, { once: true });
  let idle: ReturnType<typeof setTimeout> | undefined;
  let timedOut = false;
  const alive = () => {
    if (idleMs !== undefined) {
      clearTimeout(idle);
      idle = setTimeout(() => {
        timedOut = true;
        own.abort();
      }, idleMs);
    }
  };
  try {
    alive();
    const response = await fetch(url, { signal: own.signal });
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    alive();
    onProgress?.();
    const parts: Uint8Array[] = [];
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        alive();
        onProgress?.();
      }
    } else {
      parts.push(new Uint8Array(await response.arrayBuffer()));
    }
    if (own.signal.aborted) throw new DOMException("aborted", "AbortError");
    const bytes = new Uint8Array(parts.reduce((sum, p) => sum + p.byteLength, 0));
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.byteLength;
    }
    return { bytes, type: response.headers.get("Content-Type") ?? "" };
  } catch (e) {
    if (timedOut) throw new Error(`nothing arrived for ${(idleMs ?? 0) / 1000} s`);
    throw e;
  } finally {
    clearTimeout(idle);
    signal?.removeEventListener("abort", passOn);
  }
}
