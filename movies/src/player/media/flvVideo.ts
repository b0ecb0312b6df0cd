// FLV video on a page: fetched whole, rewritten as MP4 (flvToMp4.ts) and played by the engine
// from a blob. The bytes are fetched only when the page is being read, and let go when the page
// leaves the window.
// The box shows the video's still picture until the first frame, and again, with a play control
// and a short message, when the engine gives up on the video after its attempts (videoAttempts.ts).
import { blobHandle, fetchBytes, type BlobHandle } from "./blobUrl";
import { flvRewrite } from "./flvRewrite";
import { VideoAttempts, VIDEO_ATTEMPTS, type AttemptPolicy } from "./videoAttempts";
import { t } from "../../shared/i18n";

export interface VideoOptions {
  autoplay: boolean;
  loop: boolean;
  /** The video's name for screen readers ("Video clip.flv"). */
  label: string;
  /** The still picture's URL, or null when the description names none. */
  still: string | null;
  muted(): boolean;
  policy?: AttemptPolicy;
  /** True when the video must not start by itself: its page was started again after the engine stopped there. */
  heldBack?(): boolean;
}

export const VIDEO_FAILED_MESSAGE = t("无法播放这段视频。");

// How often a playing video is looked at, and how often a start stalled inside its buffered range
// is nudged on before the stall counts as a failure.
const WATCH_MS = 1500;
const NUDGES = 3;

/** What one attempt made; all of it goes when the attempt ends. */
interface Attempt {
  n: number;
  video: HTMLVideoElement;
  abort: AbortController;
  blob: BlobHandle | null;
  watchdog: number | null;
}

export class FlvVideo {
  /** The video's box: still picture, the video element of the attempt, the failure panel. */
  readonly element: HTMLElement;
  private readonly attempts: VideoAttempts;
  private readonly panel: HTMLElement;
  private attempt: Attempt | null = null;
  /** The author's autoplay or the reader's press: play as soon as the source is set. */
  private wantsPlay = false;

  constructor(
    private readonly url: string,
    private readonly options: VideoOptions,
  ) {
    const box = document.createElement("div");
    box.className = "k-video";
    box.setAttribute("role", "group");
    box.setAttribute("aria-label", options.label);
    if (options.still) {
      const still = document.createElement("img");
      still.className = "k-video-picture";
      still.alt = "";
      still.draggable = false;
      still.decoding = "async";
      still.onerror = () => still.remove();
      still.src = options.still;
      box.appendChild(still);
    }
    this.panel = document.createElement("div");
    this.panel.className = "k-video-failed";
    this.panel.hidden = true;
    const again = document.createElement("button");
    again.type = "button";
    again.className = "k-video-retry";
    again.setAttribute("aria-label", t("重新播放{label}", { label: options.label }));
    again.title = t("重试");
    again.addEventListener("click", () => {
      this.wantsPlay = true;
      this.panel.hidden = true;
      this.attempts.retry();
    });
    const message = document.createElement("p");
    message.className = "k-video-message";
    message.setAttribute("role", "status");
    this.panel.append(again, message);
    box.appendChild(this.panel);
    this.element = box;

    this.attempts = new VideoAttempts(
      {
        start: (n) => this.start(n),
        stop: (n) => this.stop(n),
        gaveUp: (reason) => this.gaveUp(reason),
      },
      options.policy ?? VIDEO_ATTEMPTS,
    );
  }

  static supported(): boolean {
    return document.createElement("video").canPlayType('video/mp4; codecs="avc1.42E01E"') !== "";
  }

  /** The page is being read: the first attempt starts, or a drawn video plays again. */
  enter(): void {
    if (this.options.heldBack?.()) this.attempts.holdBack("the page was started again after the engine stopped at it");
    if (this.options.autoplay) this.wantsPlay = true;
    this.attempts.begin();
    const a = this.attempt;
    if (!a?.blob) return;
    if (this.wantsPlay) this.play(a);
    this.watch(a);
  }

  /** The page was turned away. */
  leave(): void {
    this.wantsPlay = false;
    const a = this.attempt;
    if (!a) return;
    this.unwatch(a);
    a.video.pause();
  }

  dispose(): void {
    this.attempts.dispose();
  }

  private start(n: number): void {
    const video = document.createElement("video");
    video.controls = true;
    video.playsInline = true;
    video.preload = "none";
    video.loop = this.options.loop;
    video.muted = this.options.muted();
    video.setAttribute("aria-label", this.options.label);
    if (this.options.still) video.poster = this.options.still;
    const a: Attempt = { n, video, abort: new AbortController(), blob: null, watchdog: null };
    this.attempt = a;
    this.element.dataset.attempt = String(n);

    const alive = () => this.attempt === a;
    video.addEventListener("loadedmetadata", () => this.attempts.progress(n));
    video.addEventListener("loadeddata", () => {
      if (!alive()) return;
      this.attempts.drawn(n);
      if (this.wantsPlay) this.play(a);
    });
    video.addEventListener("error", () => this.fail(a, video.error?.message || `media error ${video.error?.code ?? ""}`.trim()));
    // A file cut short ends at once with nothing to show, and raises no error.
    video.addEventListener("ended", () => {
      if (this.attempts.phase === "trying" && video.readyState < HTMLMediaElement.HAVE_CURRENT_DATA) {
        this.fail(a, "the video ended before its first frame");
      }
    });
    // A press of play while the bytes are still coming would be lost when the source is set
    // (that resets the element to paused); it is remembered and honoured then.
    video.addEventListener("play", () => (this.wantsPlay = true));
    this.element.insertBefore(video, this.panel);

    void (async () => {
      try {
        const [flv, flvToMp4] = await Promise.all([
          fetchBytes(this.url, { signal: a.abort.signal, onProgress: () => this.attempts.progress(n) }),
          flvRewrite(),
        ]);
        if (!alive()) return;
        const blob = blobHandle(new Blob([flvToMp4(flv)], { type: "video/mp4" }));
        if (!alive()) return blob.release();
        a.blob = blob;
        this.attach(a, blob.url);
      } catch (e) {
        this.fail(a, e instanceof Error ? e.message : String(e));
      }
    })();
  }

  private attach(a: Attempt, url: string): void {
    a.video.preload = "auto";
    a.video.src = url;
    if (this.wantsPlay) this.play(a);
    this.watch(a);
  }

  private fail(a: Attempt, reason: string): void {
    if (this.attempt !== a) return;
    console.warn(`${this.options.label}, attempt ${a.n}: ${reason}`);
    this.attempts.failed(a.n, reason);
  }

  private play(a: Attempt): void {
    if (this.attempt !== a || !a.blob) return;
    a.video.play().catch(() => undefined);
  }

  /**
   * The element leaves the page at once, so that nothing of a dead attempt can hold the focus or
   * take clicks; its source is let go in a task of its own, never inside one of its own events,
   * and nothing waits for it.
   */
  private stop(n: number): void {
    const a = this.attempt;
    if (!a || a.n !== n) return;
    this.attempt = null;
    this.unwatch(a);
    a.abort.abort();
    a.video.remove();
    setTimeout(() => {
      a.video.removeAttribute("src");
      a.video.load();
      a.blob?.release();
    }, 0);
  }

  private gaveUp(reason: string): void {
    console.warn(`${this.options.label}: gave up (${reason})`);
    this.element.dataset.reason = reason;
    const message = this.panel.querySelector(".k-video-message");
    if (message) message.textContent = VIDEO_FAILED_MESSAGE;
    this.panel.hidden = false;
  }

  /**
   * The engine's media pipeline sometimes stops at the first buffered instant although the data
   * is there (ready state "metadata", not paused). A small seek inside the buffered range starts
   * it again, a few times; a playing video that stays stuck past the attempts' patience failed.
   */
  private watch(a: Attempt): void {
    if (a.watchdog !== null) return;
    let last = -1;
    let since = performance.now();
    let nudges = 0;
    a.watchdog = window.setInterval(() => {
      const video = a.video;
      const now = performance.now();
      if (video.paused || video.ended || video.error) {
        since = now;
        return;
      }
      if (video.currentTime !== last || video.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA) {
        last = video.currentTime;
        since = now;
        return;
      }
      if (now - since > (this.options.policy ?? VIDEO_ATTEMPTS).patienceMs) {
        this.fail(a, "the video stopped and did not go on");
        return;
      }
      if (nudges >= NUDGES) return;
      const ranges = video.buffered;
      for (let i = 0; i < ranges.length; i++) {
        if (ranges.end(i) > last + 0.2 && ranges.start(i) <= last + 0.2) {
          nudges++;
          video.currentTime = Math.max(last, ranges.start(i)) + 0.1;
          return;
        }
      }
    }, WATCH_MS);
  }

  private unwatch(a: Attempt): void {
    if (a.watchdog !== null) window.clearInterval(a.watchdog);
    a.watchdog = null;
  }
}
