// What each key, wheel step and click asks of the reader, in reading terms. The arrow keys and
// the page corners are spatial: in a right-to-left book the next spread lies to the left.

export type Move = "next" | "previous" | "first" | "last";

export interface KeyLike {
  key: string;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}

/** The move a key asks for, or null when the key is not a turning key. */
export function moveForKey(event: KeyLike, rtl: boolean): Move | null {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  switch (event.key) {
    case "ArrowRight":
      return rtl ? "previous" : "next";
    case "ArrowLeft":
      return rtl ? "next" : "previous";
    case "PageDown":
    case "ArrowDown":
      return "next";
    case "PageUp":
    case "ArrowUp":
      return "previous";
    case " ":
      return event.shiftKey ? "previous" : "next";
    case "Home":
      return "first";
    case "End":
      return "last";
    default:
      return null;
  }
}

/** The move for a click on the left or right half of the open book. */
export function moveForSide(side: "left" | "right", rtl: boolean): Move {
  return (side === "right") !== rtl ? "next" : "previous";
}

/** The reading index a move leads to from `current` in a magazine of `total` spreads. */
export function target(move: Move, current: number, total: number): number {
  if (total <= 0) return 0;
  switch (move) {
    case "next":
      return Math.min(current + 1, total - 1);
    case "previous":
      return Math.max(current - 1, 0);
    case "first":
      return 0;
    case "last":
      return total - 1;
  }
}

/**
 * Wheel steps come in bursts (a flick of a touchpad sends dozens): the accumulator turns one
 * spread per notch-sized amount and at most one per `quietMs` of wheel movement.
 */
export class WheelTurns {
  private sum = 0;
  private lastTurn = -Infinity;

  constructor(
    private readonly notch = 60,
    private readonly quietMs = 350,
  ) {}

  /** Feed one wheel event (deltaY in pixels, time in ms); returns the move it completes, if any. */
  feed(deltaY: number, now: number): Move | null {
    if (now - this.lastTurn < this.quietMs) {
      this.sum = 0;
      return null;
    }
    if (Math.sign(deltaY) !== Math.sign(this.sum)) this.sum = 0;
    this.sum += deltaY;
    if (Math.abs(this.sum) < this.notch) return null;
    const move: Move = this.sum > 0 ? "next" : "previous";
    this.sum = 0;
    this.lastTurn = now;
    return move;
  }
}
