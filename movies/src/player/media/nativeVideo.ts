// A video the browser plays by itself: the MP4 an export made of an FLV. It streams and seeks
// through the browser's own requests (HTTP ranges on a server), and plays from the disk too, where
// the FLV path (fetch, then demux) cannot.

export interface NativeVideoOptions {
  autoplay: boolean;
  loop: boolean;
  /** The video's name for screen readers. */
  label: string;
  /** Called once when the first frame is on screen, or the video failed. */
  onDrawn?: (ok: boolean) => void;
  onFailed?: (reason: string) => void;
}

export class NativeVideo {
  readonly element: HTMLVideoElement;
  private disposed = false;
  private drawnSent = false;

  constructor(
    url: string,
    private readonly options: NativeVideoOptions,
  ) {
    const video = document.createElement("video");
    video.controls = true;
    video.playsInline = true;
    video.preload = "none";
    video.loop = options.loop;
    video.setAttribute("aria-label", options.label);
    video.addEventListener("loadeddata", () => this.drawn(true), { once: true });
    video.addEventListener("error", () => {
      if (this.disposed) return;
      this.drawn(false);
      options.onFailed?.(video.error?.message || "the video cannot be played");
    });
    video.src = url;
    this.element = video;
  }

  private drawn(ok: boolean): void {
    if (this.drawnSent) return;
    this.drawnSent = true;
    this.options.onDrawn?.(ok);
  }

  async enter(): Promise<void> {
    if (this.disposed) return;
    if (this.element.preload === "none") this.element.preload = "metadata";
    if (this.options.autoplay) await this.element.play().catch(() => undefined);
  }

  leave(): void {
    this.element.pause();
  }

  dispose(): void {
    this.disposed = true;
    this.element.pause();
    this.element.removeAttribute("src");
    this.element.load();
  }
}
