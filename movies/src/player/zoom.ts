// Zoom into the open magazine and pan around it. While zoomed, dragging pans instead of turning
// pages, the arrow keys and the wheel pan, and Escape or "0" return to the whole spread.
//
// The zoom is about the pages shown (a lone cover, not the middle of the book) or, for a
// double-click, about the pointer; the pan keeps the pages on the screen: a page larger than the
// view covers it, a smaller one stays in its middle.

export const ZOOM_STEPS = [1, 1.5, 2, 3];

/** Where the pages lie in the layer, unzoomed, as offsets from its middle (CSS pixels). */
export interface PageSpan {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/**
 * The pan (the offset of the layer's middle from the view's) along one axis that keeps the page,
 * spanning [start, end] from the layer's middle, on a view `size` long at `zoom`.
 */
export function clampPan(pan: number, zoom: number, start: number, end: number, size: number): number {
  if (zoom * (end - start) <= size) return (-zoom * (start + end)) / 2;
  return Math.min(-size / 2 - zoom * start, Math.max(size / 2 - zoom * end, pan));
}

export class ZoomPan {
  private level = 0;
  private x = 0;
  private y = 0;
  private drag: { x: number; y: number; px: number; py: number } | null = null;

  constructor(
    private readonly stage: HTMLElement,
    private readonly layer: HTMLElement,
    /** The pages being read, their rectangle on the screen as it is now (null: none). */
    private readonly shownPages: () => DOMRect | null = () => null,
  ) {
    // Capture: a press on a zoomed page pans, and never reaches the page-turning layer.
    stage.addEventListener(
      "mousedown",
      (ev) => {
        if (!this.zoomed || ev.button !== 0) return;
        if ((ev.target as HTMLElement).closest("button, video, a, .k-ruffle")) return;
        this.drag = { x: ev.clientX, y: ev.clientY, px: this.x, py: this.y };
        ev.stopPropagation();
        ev.preventDefault();
      },
      true,
    );
    window.addEventListener("mousemove", (ev) => {
      if (!this.drag) return;
      this.x = this.drag.px + ev.clientX - this.drag.x;
      this.y = this.drag.py + ev.clientY - this.drag.y;
      this.apply();
    });
    window.addEventListener("mouseup", () => (this.drag = null));
    stage.addEventListener("dblclick", (ev) => {
      if ((ev.target as HTMLElement).closest("button, video, a, .k-ruffle")) return;
      const rect = stage.getBoundingClientRect();
      if (this.zoomed) this.reset();
      else this.about(2, ev.clientX - rect.left - rect.width / 2, ev.clientY - rect.top - rect.height / 2);
    });
  }

  get zoomed(): boolean {
    return this.level > 0;
  }

  get factor(): number {
    return ZOOM_STEPS[this.level];
  }

  /** Zooms one step in (+1) or out (-1): from the whole spread about the pages shown, then about the middle of the view. */
  step(direction: 1 | -1): void {
    const next = Math.min(ZOOM_STEPS.length - 1, Math.max(0, this.level + direction));
    if (next === this.level) return;
    if (!this.zoomed) {
      const span = this.span();
      const middle = span ? { x: (span.left + span.right) / 2, y: (span.top + span.bottom) / 2 } : { x: 0, y: 0 };
      this.level = next;
      this.x = -this.factor * middle.x;
      this.y = -this.factor * middle.y;
    } else {
      const ratio = ZOOM_STEPS[next] / this.factor;
      this.level = next;
      this.x *= ratio;
      this.y *= ratio;
    }
    this.apply();
  }

  /** Zooms to a factor keeping the point under (px, py), offsets from the middle of the view, where it is. */
  private about(factor: number, px: number, py: number): void {
    const before = this.factor;
    this.level = Math.max(0, ZOOM_STEPS.indexOf(factor));
    const z = this.factor;
    this.x = px - ((px - this.x) * z) / before;
    this.y = py - ((py - this.y) * z) / before;
    this.apply();
  }

  panBy(dx: number, dy: number): void {
    if (!this.zoomed) return;
    this.x += dx;
    this.y += dy;
    this.apply();
  }

  reset(): void {
    this.level = 0;
    this.x = 0;
    this.y = 0;
    this.apply();
  }

  /**
   * The pages shown, in the layer's own (unzoomed) pixels from its middle. Measured against the
   * layer's rectangle, which the same transform moves, so a zoom still easing in measures right.
   */
  private span(): PageSpan | null {
    const pages = this.shownPages();
    const layer = this.layer.getBoundingClientRect();
    const w = this.layer.offsetWidth;
    const h = this.layer.offsetHeight;
    if (!pages || !w || !h || !layer.width || !layer.height) return null;
    const sx = layer.width / w;
    const sy = layer.height / h;
    return {
      left: (pages.left - layer.left) / sx - w / 2,
      right: (pages.right - layer.left) / sx - w / 2,
      top: (pages.top - layer.top) / sy - h / 2,
      bottom: (pages.bottom - layer.top) / sy - h / 2,
    };
  }

  private apply(): void {
    const z = this.factor;
    if (z === 1) {
      this.x = 0;
      this.y = 0;
    } else {
      const span = this.span() ?? {
        left: -this.stage.clientWidth / 2,
        right: this.stage.clientWidth / 2,
        top: -this.stage.clientHeight / 2,
        bottom: this.stage.clientHeight / 2,
      };
      this.x = clampPan(this.x, z, span.left, span.right, this.stage.clientWidth);
      this.y = clampPan(this.y, z, span.top, span.bottom, this.stage.clientHeight);
    }
    this.layer.style.transform = z === 1 ? "" : `translate(${this.x}px, ${this.y}px) scale(${z})`;
    this.stage.classList.toggle("k-zoomed", z !== 1);
  }
}
