// Turning pages with a finger. The page-turning layer's own touch handling only knows a flick
// finished within a quarter of a second; a finger that drags the page slowly neither folds nor
// turns it, and whether a swipe counts depends on how fast the device delivers its events. Here
// the page follows the finger from the first move and turns when released past the fold or
// flicked, as it does under the mouse.

/** A point in the turning layer's block, in CSS pixels. */
export interface Point {
  x: number;
  y: number;
}

/** The book inside the layer's block: where its left edge is, how wide it and a page are. */
export interface BookRect {
  left: number;
  width: number;
  pageWidth: number;
}

/** The part of the turning layer a finger drives. */
export interface TurnLayer {
  startUserTouch(pos: Point): void;
  userMove(pos: Point, isTouch: boolean): void;
  userStop(pos: Point, isSwipe?: boolean): void;
  getState(): string;
  getRender(): { getRect(): BookRect };
}

/** A finger has to move this far before the page lifts (a tap stays a tap). */
export const LIFT_PX = 8;
/** A flick: the finger travelled at least this far, and this fast at the end. */
export const FLICK_PX = 30;
export const FLICK_PX_PER_MS = 0.3;
/** How far back the speed at release is measured. */
export const FLICK_WINDOW_MS = 100;

export type Heading = "next" | "prev";

export interface Release {
  heading: Heading;
  start: Point;
  end: Point;
  /** Horizontal speed at release, px/ms (negative: towards the left). */
  speed: number;
  book: BookRect;
  /** One page at a time: only the right-hand page is shown. */
  single: boolean;
}

/**
 * Does the page turn when the finger lets go? Past the fold it does: the spine when both pages
 * are shown, the middle of the page when only one is (the other lies off the screen). A flick
 * in the direction of the turn does too, wherever it ends.
 */
export function turnsOnRelease(r: Release): boolean {
  const sign = r.heading === "next" ? -1 : 1;
  const travelled = sign * (r.end.x - r.start.x);
  if (travelled >= FLICK_PX && sign * r.speed >= FLICK_PX_PER_MS) return true;
  const spine = r.book.left + r.book.pageWidth;
  const fold = r.single ? spine + r.book.pageWidth / 2 : spine;
  return r.heading === "next" ? r.end.x < fold : r.end.x > fold;
}

interface Sample {
  x: number;
  t: number;
}

/** Horizontal speed over the last moments of a gesture (px/ms). */
export function releaseSpeed(samples: Sample[], window = FLICK_WINDOW_MS): number {
  if (samples.length < 2) return 0;
  const last = samples[samples.length - 1];
  let first = samples[samples.length - 2];
  for (let i = samples.length - 2; i >= 0 && last.t - samples[i].t <= window; i--) first = samples[i];
  const dt = Math.max(1, last.t - first.t);
  return (last.x - first.x) / dt;
}

interface Gesture {
  id: number;
  /** Where the finger went down, on the screen: the page may move under it while it drags. */
  start: Point;
  samples: Sample[];
  heading: Heading | null;
}

/**
 * Drives the layer from touch events on its block. The layer's own touch listeners never see a
 * touch this takes: its start is stopped on the way down, its moves and end at the window.
 */
export class TouchTurn {
  private gesture: Gesture | null = null;
  /** The block's parent, kept: the layer takes the block out of it when it is destroyed. */
  private readonly frame: HTMLElement | null;

  constructor(
    private readonly block: HTMLElement,
    private readonly layer: TurnLayer,
    private readonly options: { single: boolean; canTurn(): boolean },
  ) {
    this.frame = block.parentElement;
    this.frame?.addEventListener("touchstart", this.onStart, { capture: true, passive: true });
    window.addEventListener("touchmove", this.onMove, { capture: true, passive: false });
    window.addEventListener("touchend", this.onEnd, { capture: true });
    window.addEventListener("touchcancel", this.onCancel, { capture: true });
  }

  destroy(): void {
    this.frame?.removeEventListener("touchstart", this.onStart, { capture: true });
    window.removeEventListener("touchmove", this.onMove, { capture: true });
    window.removeEventListener("touchend", this.onEnd, { capture: true });
    window.removeEventListener("touchcancel", this.onCancel, { capture: true });
  }

  /** A point on the screen in the layer block's coordinates, where the block is now. */
  private inBlock(p: Point): Point {
    const r = this.block.getBoundingClientRect();
    return { x: p.x - r.left, y: p.y - r.top };
  }

  private touchOf(e: TouchEvent): Touch | null {
    const g = this.gesture;
    if (!g) return null;
    for (const t of Array.from(e.changedTouches)) if (t.identifier === g.id) return t;
    return null;
  }

  private readonly onStart = (e: TouchEvent): void => {
    if (!(e.target instanceof Element) || !this.block.contains(e.target)) return;
    // Controls on a page keep their touches.
    if (e.target.closest("a, button, input, video, .k-ruffle")) return;
    e.stopPropagation();
    // A second finger (a pinch) is not a turn: the page goes back.
    if (this.gesture) return this.layBack();
    if (e.touches.length !== 1 || !this.options.canTurn()) return;
    if (this.layer.getState() !== "read" && this.layer.getState() !== "fold_corner") return;
    const t = e.changedTouches[0];
    const start = { x: t.clientX, y: t.clientY };
    this.gesture = { id: t.identifier, start, samples: [{ x: start.x, t: e.timeStamp }], heading: null };
  };

  private readonly onMove = (e: TouchEvent): void => {
    const t = this.touchOf(e);
    const g = this.gesture;
    if (!t || !g) return;
    e.stopPropagation();
    const pos = { x: t.clientX, y: t.clientY };
    g.samples.push({ x: pos.x, t: e.timeStamp });
    if (g.samples.length > 32) g.samples.shift();
    if (!g.heading) {
      const dx = pos.x - g.start.x;
      const dy = pos.y - g.start.y;
      if (Math.abs(dx) < LIFT_PX && Math.abs(dy) < LIFT_PX) return;
      // Mostly up or down: not a turn.
      if (Math.abs(dy) > Math.abs(dx)) {
        this.gesture = null;
        return;
      }
      g.heading = dx < 0 ? "next" : "prev";
      this.lift(g, this.inBlock(pos));
    } else {
      this.layer.userMove(this.inBlock(pos), true);
    }
    if (e.cancelable) e.preventDefault();
  };

  /**
   * The layer turns the leaf on the half of the book its first fold lies on. A drag to the left
   * turns the right-hand leaf and one to the right the left-hand leaf, wherever the finger was put
   * down (with one page shown, the left-hand one lies off the screen), so the first fold is laid
   * on that leaf's half and the page then follows the finger.
   */
  private lift(g: Gesture, pos: Point): void {
    const book = this.layer.getRender().getRect();
    const spine = book.left + book.pageWidth;
    const start = this.inBlock(g.start);
    const onRight = start.x >= spine;
    const wanted = g.heading === "next";
    const shift = onRight === wanted ? 0 : wanted ? book.pageWidth : -book.pageWidth;
    const anchor = { x: start.x + shift, y: start.y };
    this.layer.startUserTouch(anchor);
    this.layer.userMove({ x: pos.x + shift, y: pos.y }, true);
    if (shift !== 0) this.layer.userMove(pos, true);
  }

  private readonly onEnd = (e: TouchEvent): void => {
    const t = this.touchOf(e);
    const g = this.gesture;
    if (!t || !g) return;
    this.gesture = null;
    if (!g.heading) return; // a tap: the page's own click handling has it
    e.stopPropagation();
    const end = this.inBlock({ x: t.clientX, y: t.clientY });
    const turns = turnsOnRelease({
      heading: g.heading,
      start: this.inBlock(g.start),
      end,
      speed: releaseSpeed([...g.samples, { x: t.clientX, t: e.timeStamp }]),
      book: this.layer.getRender().getRect(),
      single: this.options.single,
    });
    this.letGo(g.heading, turns, end.y);
  };

  /**
   * The layer completes a turn when the corner is let go past the spine and lays the leaf back
   * otherwise: the corner is let go at the book's far edge or its near one, as decided.
   */
  private letGo(heading: Heading, turns: boolean, y: number): void {
    const book = this.layer.getRender().getRect();
    const left = book.left + 2;
    const right = book.left + book.width - 2;
    const x = (heading === "next") === turns ? left : right;
    this.layer.userMove({ x, y }, true);
    this.layer.userStop({ x, y });
  }

  private readonly onCancel = (e: TouchEvent): void => {
    if (!this.touchOf(e)) return;
    e.stopPropagation();
    this.layBack();
  };

  /** Ends the gesture with the leaf laid back where it was. */
  private layBack(): void {
    const g = this.gesture;
    this.gesture = null;
    if (g?.heading) this.letGo(g.heading, false, this.inBlock(g.start).y);
  }
}
