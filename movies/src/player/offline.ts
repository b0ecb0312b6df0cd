// The web player's side of reading offline: where the page is served over https or from the
// reader's own machine (a browser's rule for service workers), it links the site's manifest and
// registers its service worker; "keep for offline" hands the worker the site's list of files.
// Opened from the disk nothing changes.
import { KEEP_MESSAGE, KEPT_MESSAGE, MANIFEST, SITE_FILES, WORKER_SCRIPT } from "../web/offlineProtocol";

/** Can this page be kept for offline reading? */
export function offlinePossible(): boolean {
  return typeof navigator !== "undefined" && "serviceWorker" in navigator && window.isSecureContext && /^https?:$/.test(location.protocol);
}

/** Links the manifest and registers the worker; nothing where the page cannot be kept. */
export function startOffline(): void {
  if (!offlinePossible()) return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = MANIFEST;
  document.head.appendChild(link);
  navigator.serviceWorker.register(WORKER_SCRIPT, { scope: "./" }).catch((e) => console.debug("no offline reading:", e));
}

export interface KeepProgress {
  done: number;
  total: number;
  failed: number;
  finished: boolean;
}

/** Asks the worker to keep every file of the site; `progress` hears how far it got. */
export async function keepForOffline(progress: (p: KeepProgress) => void): Promise<void> {
  const response = await fetch(SITE_FILES, { cache: "no-cache" });
  if (!response.ok) throw new Error(`${SITE_FILES}: ${response.status}`);
  const files = (await response.json()) as unknown;
  const registration = await navigator.serviceWorker.ready;
  const listener = (e: MessageEvent) => {
    const data = e.data as ({ type?: string } & KeepProgress) | null;
    if (data?.type !== KEPT_MESSAGE) return;
    progress(data);
    if (data.finished) navigator.serviceWorker.onmessage = null;
  };
  navigator.serviceWorker.onmessage = listener;
  registration.active?.postMessage({ type: KEEP_MESSAGE, files });
}
