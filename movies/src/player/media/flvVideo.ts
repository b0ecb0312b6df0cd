// FLV video on a page: fetched whole, demuxed by mpegts.js into Media Source Extensions. The
// bytes are fetched only when the page is being read, and let go when the page leaves the window.
import mpegts from "mpegts.js";
import { fetchBlobUrl, type BlobHandle } from "./blobUrl";

export interface VideoOptions {
  autoplay: boolean;
  loop: boolean;
  label: string;
  /** Called once when the first frame is on screen, or the video failed. */
  onDrawn?: (ok: boolean) => void;
  onFailed?: (reason: string) => void;
}

export class FlvVideo {
  readonly element: HTMLVideoElement;
  private player: mpegts.Player | null = null;
  private blob: BlobHandle | null = null;
  private abort: AbortController | null = null;
  private loading: Promise<void> | null = null;
  private disposed = false;
  private drawnSent = false;
  private watchdog: number | null = null;
  private restarted = false;

  constructor(
    private readonly url: string,
    private readonly options: VideoOptions,
  ) {
    const video = document.createElement("video");
    video.controls = true;
    video.playsInline = true;
    video.preload = "none";
    video.loop = options.loop;
    video.setAttribute("aria-label", options.label);
    video.addEventListener("loadeddata", () => this.drawn(true), { once: true });
    // A press of play loads a video that was never loaded, and plays it once it is attached: a
    // press that comes while the video is still being fetched would otherwise be lost, since
    // attaching resets the element to paused.
    video.addEventListener("play", () => {
      void this.load().then(() => {
        if (this.player && !this.disposed && this.element.paused) this.element.play().catch(() => undefined);
      });
    });
    this.element = video;
  }

  private drawn(ok: boolean): void {
    if (this.drawnSent) return;
    this.drawnSent = true;
    this.options.onDrawn?.(ok);
  }

  static supported(): boolean {
    try {
      return mpegts.isSupported();
    } catch {
      return false;
    }
  }

  /** Fetches and attaches the video; resolves when the first frame can be drawn, or on failure. */
  load(): Promise<void> {
    if (this.loading) return this.loading;
    this.loading = (async () => {
      this.abort = new AbortController();
      try {
        this.blob = await fetchBlobUrl(this.url, this.abort.signal);
        if (this.disposed) return this.blob.release();
        this.attach(this.blob.url);
      } catch (e) {
        if (!this.disposed) this.fail(e instanceof Error ? e.message : String(e));
      }
    })();
    return this.loading;
  }

  private attach(url: string): void {
    const player = mpegts.createPlayer(
      { type: "flv", isLive: false, url },
      { enableWorker: false, lazyLoad: false, autoCleanupSourceBuffer: true },
    );
    this.player = player;
    player.on(mpegts.Events.ERROR, (kind: string, detail: string) => this.failed(`${kind}: ${detail}`));
    player.attachMediaElement(this.element);
    player.load();
  }

  private tearDownPlayer(): void {
    try {
      this.player?.unload();
      this.player?.detachMediaElement();
      this.player?.destroy();
    } catch {
      // A player that failed half way may refuse to be torn down; the element goes anyway.
    }
    this.player = null;
  }

  /**
   * The engine's media pipeline now and then gives up on a video it can play ("Failed to push
   * buffer", most often on a busy machine). The bytes are still here: the video starts once more
   * from them before the reader is told it failed.
   */
  private failed(reason: string): void {
    if (this.disposed) return;
    if (!this.restarted && this.blob) {
      this.restarted = true;
      const wasPlaying = !this.element.paused;
      this.tearDownPlayer();
      this.attach(this.blob.url);
      if (wasPlaying) this.element.play().catch(() => undefined);
      return;
    }
    this.fail(reason);
  }

  private fail(reason: string): void {
    this.drawn(false);
    this.options.onFailed?.(reason);
  }

  /** The page is being read: load, and play when the author asked for it. */
  async enter(): Promise<void> {
    await this.load();
    if (this.options.autoplay && this.player && !this.disposed) {
      this.element.play().catch(() => undefined);
    }
    this.watchStalls();
  }

  /**
   * The engine's media pipeline sometimes stops at the first buffered instant although the data
   * is there (ready state "metadata", not paused). A small seek inside the buffered range starts
   * it again; a video that advances, is paused or has nothing buffered ahead is left alone.
   */
  private watchStalls(): void {
    if (this.watchdog !== null) return;
    let last = -1;
    let nudges = 0;
    this.watchdog = window.setInterval(() => {
      const video = this.element;
      if (this.disposed) return;
      if (video.error && this.player) {
        this.failed(video.error.message || `media error ${video.error.code}`);
        return;
      }
      if (video.paused || video.ended || nudges >= 5) return;
      const now = video.currentTime;
      if (now !== last || video.readyState >= 3) {
        last = now;
        return;
      }
      const ranges = video.buffered;
      for (let i = 0; i < ranges.length; i++) {
        if (ranges.end(i) > now + 0.2 && ranges.start(i) <= now + 0.2) {
          nudges++;
          video.currentTime = Math.max(now, ranges.start(i)) + 0.1;
          return;
        }
      }
    }, 1500);
  }

  private stopWatching(): void {
    if (this.watchdog !== null) window.clearInterval(this.watchdog);
    this.watchdog = null;
  }

  /** The page was turned away. */
  leave(): void {
    this.stopWatching();
    this.element.pause();
  }

  dispose(): void {
    this.disposed = true;
    this.stopWatching();
    this.abort?.abort();
    this.element.pause();
    this.tearDownPlayer();
    this.element.removeAttribute("src");
    this.blob?.release();
    this.blob = null;
  }
}
