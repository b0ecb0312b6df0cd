// SWF clips through Ruffle, which the build lays beside the maker's movies ("ruffle/"). Where it
// is missing (the published magazine carries only the magazine's own files) the clip stays a
// placeholder and everything else plays.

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

export class FlashClip {
  private player: RufflePlayerElement | null = null;
  private disposed = false;

  constructor(
    private readonly box: HTMLElement,
    private readonly url: string,
    private readonly loop: boolean,
  ) {}

  /** Starts the clip; resolves true once Ruffle has it, false when the clip cannot play here. */
  async start(): Promise<boolean> {
    if (this.player) {
      this.player.play?.();
      return true;
    }
    const api = await loadRuffle();
    if (!api || this.disposed) return false;
    try {
      const player = api.newest().createPlayer();
      player.className = "k-ruffle";
      this.player = player;
      this.box.appendChild(player);
      await player.load({ url: this.url, autoplay: "on", loop: this.loop, backgroundColor: null, wmode: "transparent" });
      return !this.disposed;
    } catch {
      this.player?.remove();
      this.player = null;
      return false;
    }
  }

  pause(): void {
    this.player?.pause?.();
  }

  dispose(): void {
    this.disposed = true;
    this.player?.remove();
    this.player = null;
  }
}
