// An MP3 sound: fetched when first played, played by an <audio> element, released when the page
// that owns it leaves the window.
import { fetchBlobUrl, type BlobHandle } from "./blobUrl";

// A sound whose bytes stop coming gives up after this long, so a press of play is never left
// waiting on it.
const SOUND_IDLE_MS = 15000;

export class Sound {
  readonly element: HTMLAudioElement;
  private blob: BlobHandle | null = null;
  private loading: Promise<boolean> | null = null;
  private disposed = false;

  constructor(
    private readonly url: string,
    loop: boolean,
    private readonly onFailed?: (reason: string) => void,
  ) {
    this.element = new Audio();
    this.element.loop = loop;
    this.element.preload = "none";
  }

  private load(): Promise<boolean> {
    if (!this.loading) {
      this.loading = fetchBlobUrl(this.url, { idleMs: SOUND_IDLE_MS }).then(
        (blob) => {
          if (this.disposed) {
            blob.release();
            return false;
          }
          this.blob = blob;
          this.element.src = blob.url;
          return true;
        },
        (e) => {
          this.onFailed?.(e instanceof Error ? e.message : String(e));
          return false;
        },
      );
    }
    return this.loading;
  }

  get playing(): boolean {
    return !this.element.paused;
  }

  async play(fromStart = false): Promise<boolean> {
    if (!(await this.load()) || this.disposed) return false;
    if (fromStart) this.element.currentTime = 0;
    try {
      await this.element.play();
      return true;
    } catch {
      return false;
    }
  }

  pause(): void {
    this.element.pause();
  }

  set muted(value: boolean) {
    this.element.muted = value;
  }

  dispose(): void {
    this.disposed = true;
    this.element.pause();
    this.element.removeAttribute("src");
    this.element.load();
    this.blob?.release();
    this.blob = null;
  }
}
