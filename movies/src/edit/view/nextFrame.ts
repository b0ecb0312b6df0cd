// One drawing of the view before the next frame, however many changes ask for it. The engine
// holds animation frames back while the maker's window is behind one of its modal boxes and
// sometimes does not hand them out again until the next input; a short timer draws then instead.
const FALLBACK_MS = 100;

export class NextFrame {
  private frame = 0;
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly draw: () => void) {}

  schedule(): void {
    if (this.frame || this.timer !== undefined) return;
    this.frame = requestAnimationFrame(() => this.run());
    this.timer = setTimeout(() => this.run(), FALLBACK_MS);
  }

  private run(): void {
    cancelAnimationFrame(this.frame);
    clearTimeout(this.timer);
    this.frame = 0;
    this.timer = undefined;
    this.draw();
  }
}
