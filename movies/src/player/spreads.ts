// How a magazine lies open: the cover alone, then one spread for each page of the description
// (its left and right halves facing each other), then the back cover alone. Reading order runs
// cover -> pages -> back cover; a right-to-left book lies the other way round on the table, so
// its visual order is the reading order reversed while each spread keeps its left half on the left.

export type Half = "left" | "right";

export type SpreadSource =
  | { kind: "cover" }
  | { kind: "page"; index: number }
  | { kind: "back" };

export interface ReadingSpread {
  source: SpreadSource;
  /** The halves shown, left to right as they lie on the table. */
  halves: Half[];
  /** Page numbers of the halves in `halves` order (1 = the cover, or the first page). */
  numbers: number[];
}

export interface MagazineShape {
  hasCover: boolean;
  pageCount: number;
  hasBack: boolean;
  rtl: boolean;
}

/** The spreads in reading order with their page numbers. */
export function layoutSpreads(shape: MagazineShape): ReadingSpread[] {
  const spreads: ReadingSpread[] = [];
  let next = 1;
  // A closed book shows its cover on the side away from the spine: the right half for a
  // left-to-right book, the left half for a right-to-left one; the back cover the other way.
  const outer: Half = shape.rtl ? "left" : "right";
  const inner: Half = shape.rtl ? "right" : "left";
  if (shape.hasCover) spreads.push({ source: { kind: "cover" }, halves: [outer], numbers: [next++] });
  for (let index = 0; index < shape.pageCount; index++) {
    // The half read first gets the lower number: the left one, or the right one in RTL books.
    const first = next++;
    const second = next++;
    spreads.push({
      source: { kind: "page", index },
      halves: ["left", "right"],
      numbers: shape.rtl ? [second, first] : [first, second],
    });
  }
  if (shape.hasBack) spreads.push({ source: { kind: "back" }, halves: [inner], numbers: [next++] });
  return spreads;
}

/** Total number of page numbers in a layout. */
export function pageTotal(spreads: ReadingSpread[]): number {
  return spreads.reduce((n, s) => n + s.numbers.length, 0);
}

/** The reading index of the spread that holds page `number`, or null when there is none. */
export function spreadOfPage(spreads: ReadingSpread[], number: number): number | null {
  if (!Number.isInteger(number)) return null;
  const at = spreads.findIndex((s) => s.numbers.includes(number));
  return at < 0 ? null : at;
}

/** Reading index <-> visual index (left to right on the table). The mapping is its own inverse. */
export function toVisual(reading: number, total: number, rtl: boolean): number {
  return rtl ? total - 1 - reading : reading;
}

/** What the page-turning layer is given: a short list of page shells for a visual range of spreads. */
export interface ShellSlot {
  /** Reading index of the spread, or null for the blank shell that keeps the pairs in step. */
  spread: number | null;
  half: Half | null;
}

/**
 * The page list for visual spreads first..last (inclusive). The turning layer shows its first
 * page alone on the right, pairs after it, and an even list's last page alone on the left: so a
 * window that does not start with a lone right half is led by one blank shell.
 */
export function shellSlots(
  spreads: ReadingSpread[],
  first: number,
  last: number,
  rtl: boolean,
): { slots: ShellSlot[]; firstPageOf: Map<number, number> } {
  const slots: ShellSlot[] = [];
  const firstPageOf = new Map<number, number>();
  const total = spreads.length;
  for (let v = first; v <= last; v++) {
    const reading = toVisual(v, total, rtl);
    const spread = spreads[reading];
    const lonelyRight = spread.halves.length === 1 && spread.halves[0] === "right";
    if (v === first && !lonelyRight) slots.push({ spread: null, half: null });
    firstPageOf.set(reading, slots.length);
    for (const half of spread.halves) slots.push({ spread: reading, half });
  }
  return { slots, firstPageOf };
}
