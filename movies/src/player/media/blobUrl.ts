// Media bytes from the host as an object URL. The web engine's own media loader cannot play the
// host's custom scheme, so the movie fetches the file itself and hands the player a blob.

export interface BlobHandle {
  url: string;
  release(): void;
}

/**
 * Fetches `url` whole; rejects on a missing file (any status but 2xx) or when aborted. `onProgress`
 * hears of every piece that arrives, so a caller can tell a slow transfer from one that stopped.
 */
export async function fetchBlobUrl(url: string, signal?: AbortSignal, onProgress?: () => void): Promise<BlobHandle> {
  const response = await fetch(url, { signal });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
  onProgress?.();
  let blob: Blob;
  if (onProgress && response.body) {
    const parts: BlobPart[] = [];
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value as Uint8Array<ArrayBuffer>);
      onProgress();
    }
    blob = new Blob(parts, { type: response.headers.get("Content-Type") ?? "" });
  } else {
    blob = await response.blob();
  }
  if (signal?.aborted) throw new DOMException("aborted", "AbortError");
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
