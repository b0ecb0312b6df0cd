// SWF clips through Ruffle, which the build lays beside the maker's movies ("ruffle/"). The clip's
// file is fetched first: a file that is missing or is no SWF never costs Ruffle's download, and
// where Ruffle is missing (a published magazine or a site carries it only with a clip) or gives
// up on the clip, the clip is the player's own placeholder and everything else plays.

interface RufflePlayerElement extends HTMLElement {
  load(options: Record<string, unknown>): Promise<void>;
  pause?(): void;
  play?(): void;
}

interface RuffleApi {
  newest(): { createPlayer(): RufflePlayerElement };
}

declare global {
  interface Window {
    RufflePlayer?: RuffleApi & { config?: Record<string, unknown> };
  }
}

let ruffle: Promise<RuffleApi | null> | null = null;

/** Loads Ruffle once; resolves to null when it cannot be had. */
export function loadRuffle(base = "ruffle/"): Promise<RuffleApi | null> {
  if (ruffle) return ruffle;
  ruffle = new Promise((resolve) => {
    if (window.RufflePlayer?.newest) return resolve(window.RufflePlayer);
    window.RufflePlayer = Object.assign(window.RufflePlayer ?? {}, {
      config: {
        publicPath: base,
        polyfills: false,
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        contextMenu: "off",
        letterbox: "on",
        allowScriptAccess: false,
        allowNetworking: "none",
        openUrlMode: "deny",
        wmode: "transparent",
        backgroundColor: null,
        logLevel: "error",
      },
    }) as unknown as RuffleApi & { config?: Record<string, unknown> };
    const script = document.createElement("script");
    script.src = base + "ruffle.js";
    script.onload = () => resolve(typeof window.RufflePlayer?.newest === "function" ? window.RufflePlayer : null);
    script.onerror = () => resolve(null);
    document.head.appendChild(script);
  });
  return ruffle;
}

/** Why a clip does not play: its file is not there, or it is there and cannot play here. */
export type ClipTrouble = "missing" | "unplayable";

/** Does the file begin as a SWF does ("FWS", "CWS" or "ZWS")? */
export function looksLikeSwf(bytes: Uint8Array): boolean {
  return bytes.length > 8 && [0x46, 0x43, 0x5a].includes(bytes[0]) && bytes[1] === 0x57 && bytes[2] === 0x53;
}

/** The clip's bytes, or why there are none; null where the host answers no fetch (Ruffle asks itself). */
async function fetchClip(url: string): Promise<Uint8Array | ClipTrouble | null> {
  let response: Response;
  try {
    response = await fetch(url);
  } catch {
    return null;
  }
  if (response.status === 404 || response.status === 410) return "missing";
  if (!response.ok) return "unplayable";
  try {
    const bytes = new Uint8Array(await response.arrayBuffer());
    return looksLikeSwf(bytes) ? bytes : "unplayable";
  } catch {
    return "unplayable";
  }
}

export class FlashClip {
  private player: RufflePlayerElement | null = null;
  private disposed = false;
  private watch: MutationObserver | null = null;

  constructor(
    private readonly box: HTMLElement,
    private readonly url: string,
    private readonly loop: boolean,
    /** Ruffle gave up on the clip after it started (its own error panel is never shown). */
    private readonly onGaveUp: () => void = () => undefined,
  ) {}

  /** Starts the clip; resolves to null once Ruffle has it, or to why the clip cannot play. */
  async start(): Promise<ClipTrouble | null> {
    if (this.player) {
      this.player.play?.();
      return null;
    }
    const clip = await fetchClip(this.url);
    if (typeof clip === "string") return clip;
    const api = await loadRuffle();
    if (this.disposed) return null;
    if (!api) return "unplayable";
    try {
      const player = api.newest().createPlayer();
      player.className = "k-ruffle";
      this.player = player;
      this.box.appendChild(player);
      // Ruffle draws its own error panel into its shadow root: the clip gives way to ours instead.
      const shadow = player.shadowRoot;
      if (shadow) {
        this.watch = new MutationObserver(() => {
          if (shadow.querySelector("#panic")) this.giveUp();
        });
        this.watch.observe(shadow, { childList: true, subtree: true });
      }
      const source = clip ? { data: clip, swfFileName: this.url.split("/").pop() } : { url: this.url };
      await player.load({ ...source, autoplay: "on", loop: this.loop, backgroundColor: null, wmode: "transparent" });
      if (this.player !== player) return this.disposed ? null : "unplayable";
      return null;
    } catch {
      this.dispose();
      this.disposed = false;
      return "unplayable";
    }
  }

  private giveUp(): void {
    if (!this.player) return;
    this.dispose();
    this.disposed = false;
    this.onGaveUp();
  }

  pause(): void {
    this.player?.pause?.();
  }

  dispose(): void {
    this.disposed = true;
    this.watch?.disconnect();
    this.watch = null;
    this.player?.remove();
    this.player = null;
  }
}
