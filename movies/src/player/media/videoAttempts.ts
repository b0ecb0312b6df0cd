// How a video tries to play: a bounded number of attempts with a growing pause between them, each
// watched by a deadline that every sign of progress moves on. The engine's media pipeline now and
// then gives up on a video it can play ("Failed to push buffer"), and a damaged file may draw no
// frame and raise no error at all; either way the reader ends with the still picture and a play
// control, never with a black box that waits forever. Nothing here waits on the pipeline: every
// wait is a timer this machine owns and cancels.

export type AttemptPhase = "idle" | "trying" | "drawn" | "resting" | "failed" | "disposed";

export interface AttemptTimers {
  set(run: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

export interface AttemptSteps {
  /** Starts attempt `n`; what it learns comes back through the machine with the same `n`. */
  start(n: number): void;
  /** Lets go of what attempt `n` made. Must not wait. */
  stop(n: number): void;
  /** No attempt is left: show the still picture, the message and the play control. */
  gaveUp(reason: string): void;
}

export interface AttemptPolicy {
  /** Attempts before giving up. */
  attempts: number;
  /** Pause before the second attempt, doubled before each further one. */
  backoffMs: number;
  /** An attempt with no sign of progress for this long has failed. */
  patienceMs: number;
}

export const VIDEO_ATTEMPTS: AttemptPolicy = { attempts: 2, backoffMs: 1000, patienceMs: 12000 };

export const browserTimers: AttemptTimers = {
  set: (run, ms) => setTimeout(run, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export class VideoAttempts {
  private phase_: AttemptPhase = "idle";
  /** The attempt under way (or the last one); reports from any other are stale. */
  private current = 0;
  /** Attempts begun since the reader last asked. */
  private used = 0;
  private allowed: number;
  private timer: unknown = null;
  private lastReason = "";

  constructor(
    private readonly steps: AttemptSteps,
    private readonly policy: AttemptPolicy = VIDEO_ATTEMPTS,
    private readonly timers: AttemptTimers = browserTimers,
  ) {
    this.allowed = policy.attempts;
  }

  get phase(): AttemptPhase {
    return this.phase_;
  }

  get attempt(): number {
    return this.current;
  }

  get reason(): string {
    return this.lastReason;
  }

  /** The page is being read or play was pressed: the first attempt, once. */
  begin(): void {
    if (this.phase_ === "idle") this.next();
  }

  /** The reader pressed play on a video that gave up: one attempt more. */
  retry(): boolean {
    if (this.phase_ !== "failed") return false;
    this.allowed = this.used + 1;
    this.next();
    return true;
  }

  /**
   * No attempt of its own: the still, the play control and the message at once (the page was
   * started again after the engine stopped at it). Play makes one attempt, as after giving up.
   */
  holdBack(reason: string): void {
    if (this.phase_ !== "idle") return;
    this.lastReason = reason;
    this.phase_ = "failed";
    try {
      this.steps.gaveUp(reason);
    } catch {
      // As after the last attempt: the machine stays settled.
    }
  }

  /** Bytes arrived, metadata was read: the attempt is alive. */
  progress(n: number): void {
    if (n === this.current && this.phase_ === "trying") this.arm(this.policy.patienceMs, () => this.failed(n, "nothing arrived in time"));
  }

  /** The first frame is on screen. */
  drawn(n: number): void {
    if (n !== this.current || this.phase_ !== "trying") return;
    this.disarm();
    this.phase_ = "drawn";
  }

  /** Attempt `n` failed (before or after its first frame). Reports of older attempts are ignored. */
  failed(n: number, reason: string): void {
    if (n !== this.current || (this.phase_ !== "trying" && this.phase_ !== "drawn")) return;
    this.disarm();
    this.lastReason = reason;
    this.stopCurrent();
    if (this.used < this.allowed) {
      this.phase_ = "resting";
      this.arm(this.policy.backoffMs * 2 ** (this.used - 1), () => this.next());
      return;
    }
    this.phase_ = "failed";
    try {
      this.steps.gaveUp(reason);
    } catch {
      // The message is the last thing shown; a fault drawing it leaves the machine settled.
    }
  }

  dispose(): void {
    if (this.phase_ === "disposed") return;
    const live = this.phase_ === "trying" || this.phase_ === "drawn";
    this.disarm();
    this.phase_ = "disposed";
    if (live) this.stopCurrent();
  }

  private next(): void {
    this.disarm();
    this.used++;
    const n = ++this.current;
    this.phase_ = "trying";
    this.arm(this.policy.patienceMs, () => this.failed(n, "nothing arrived in time"));
    try {
      this.steps.start(n);
    } catch (e) {
      // A start that throws is a failed attempt, not a machine stuck in "trying".
      this.failed(n, e instanceof Error ? e.message : String(e));
    }
  }

  private stopCurrent(): void {
    try {
      this.steps.stop(this.current);
    } catch {
      // A player that failed half way may refuse to be torn down; its element goes anyway.
    }
  }

  private arm(ms: number, run: () => void): void {
    this.disarm();
    this.timer = this.timers.set(() => {
      this.timer = null;
      run();
    }, ms);
  }

  private disarm(): void {
    if (this.timer !== null) this.timers.clear(this.timer);
    this.timer = null;
  }
}
