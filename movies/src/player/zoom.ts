// Zoom into the open magazine and pan around it. While zoomed, dragging pans instead of turning
// pages, the arrow keys and the wheel pan, and Escape or "0" return to the whole spread.

export const ZOOM_STEPS = [1, 1.5, 2, 3];

/** The pan offset kept within what still shows part of the zoomed content. */
export function clampPan(pan: number, zoom: number, size: number): number {
  const most = ((zoom - 1) * size) / 2;
  return Math.min(most, Math.max(-most, pan));
}

export class ZoomPan {
  private level = 0;
  private x = 0;
  private y = 0;
  private drag: { x: number; y: number; px: number; py: number } | null = null;

  constructor(
    private readonly stage: HTMLElement,
    private readonly layer: HTMLElement,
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
      else this.to(2, ev.clientX - rect.left - rect.width / 2, ev.clientY - rect.top - rect.height / 2);
    });
  }

  get zoomed(): boolean {
    return this.level > 0;
  }

  get factor(): number {
    return ZOOM_STEPS[this.level];
  }

  /** Zooms one step in (+1) or out (-1), about the middle of the view. */
  step(direction: 1 | -1): void {
    const next = Math.min(ZOOM_STEPS.length - 1, Math.max(0, this.level + direction));
    const ratio = ZOOM_STEPS[next] / ZOOM_STEPS[this.level];
    this.level = next;
    this.x *= ratio;
    this.y *= ratio;
    this.apply();
  }

  /** Zooms to a factor with the point (offset from the middle of the view) brought to the middle. */
  private to(factor: number, px: number, py: number): void {
    this.level = Math.max(0, ZOOM_STEPS.indexOf(factor));
    this.x = -px * (factor - 1);
    this.y = -py * (factor - 1);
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

  private apply(): void {
    const z = this.factor;
    this.x = clampPan(this.x, z, this.stage.clientWidth);
    this.y = clampPan(this.y, z, this.stage.clientHeight);
    this.layer.style.transform = z === 1 ? "" : `translate(${this.x}px, ${this.y}px) scale(${z})`;
    this.stage.classList.toggle("k-zoomed", z !== 1);
  }
}
