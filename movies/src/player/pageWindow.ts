// The lazy window of spreads. Only the spread being read and its neighbours carry content; every
// other spread of the magazine exists only as its index. Moving the window says which spreads to
// fill and which to empty, so a 1,000-page magazine keeps as much in the page tree as a 10-page one.

export interface SpreadRange {
  /** First spread in the window (inclusive). */
  first: number;
  /** Last spread in the window (inclusive); first > last means the window is empty. */
  last: number;
}

/** The spreads kept around `current`: `radius` on each side, clamped to the magazine. */
export function windowAround(current: number, total: number, radius: number): SpreadRange {
  if (total <= 0) return { first: 0, last: -1 };
  const at = Math.min(Math.max(current, 0), total - 1);
  return { first: Math.max(0, at - radius), last: Math.min(total - 1, at + radius) };
}

export interface SpreadContent {
  /** Fill the spread's shells with their content. */
  fill(spread: number): void;
  /** Empty them again: media stopped, pictures and text released. */
  empty(spread: number): void;
}

export class PageWindow {
  private loaded = new Set<number>();
  private range: SpreadRange = { first: 0, last: -1 };

  constructor(
    private readonly content: SpreadContent,
    private readonly radius = 1,
  ) {}

  /** Spreads that carry content now, in order. */
  get filled(): number[] {
    return [...this.loaded].sort((a, b) => a - b);
  }

  get current(): SpreadRange {
    return { ...this.range };
  }

  /**
   * Centres the window on `spread` of a magazine of `total` spreads. Spreads leaving the window
   * are emptied before new ones are filled, so memory never holds more than one window and a bit.
   */
  moveTo(spread: number, total: number): { filled: number[]; emptied: number[] } {
    this.range = windowAround(spread, total, this.radius);
    const wanted = new Set<number>();
    for (let i = this.range.first; i <= this.range.last; i++) wanted.add(i);

    const emptied = this.filled.filter((i) => !wanted.has(i));
    for (const i of emptied) {
      this.loaded.delete(i);
      this.content.empty(i);
    }
    // The spread being read first, then its neighbours: what the reader sees starts loading first.
    const at = Math.min(Math.max(spread, this.range.first), this.range.last);
    const order = [...wanted].sort((a, b) => Math.abs(a - at) - Math.abs(b - at) || a - b);
    const filled: number[] = [];
    for (const i of order) {
      if (this.loaded.has(i)) continue;
      this.loaded.add(i);
      this.content.fill(i);
      filled.push(i);
    }
    return { filled, emptied };
  }

  /** Empties every spread (the magazine is closed or replaced). */
  clear(): void {
    for (const i of this.filled) this.content.empty(i);
    this.loaded.clear();
    this.range = { first: 0, last: -1 };
  }
}
