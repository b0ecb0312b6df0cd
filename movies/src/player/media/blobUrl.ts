// Media bytes from the host as an object URL. The web engine's own media loader cannot play the
// host's custom scheme, so the movie fetches the file itself and hands the player a blob.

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

/** Fetches `url` whole; rejects on a missing file (any status but 2xx), when aborted, or when idle. */
export async function fetchBlobUrl(url: string, options: FetchOptions = {}): Promise<BlobHandle> {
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
    const parts: BlobPart[] = [];
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value as Uint8Array<ArrayBuffer>);
        alive();
        onProgress?.();
      }
    } else {
      parts.push(await response.blob());
    }
    if (own.signal.aborted) throw new DOMException("aborted", "AbortError");
    const objectUrl = URL.createObjectURL(new Blob(parts, { type: response.headers.get("Content-Type") ?? "" }));
    let released = false;
    return {
      url: objectUrl,
      release() {
        if (released) return;
        released = true;
        URL.revokeObjectURL(objectUrl);
      },
    };
  } catch (e) {
    if (timedOut) throw new Error(`nothing arrived for ${(idleMs ?? 0) / 1000} s`);
    throw e;
  } finally {
    clearTimeout(idle);
    signal?.removeEventListener("abort", passOn);
  }
}
