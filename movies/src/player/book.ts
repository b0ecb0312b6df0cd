// The open magazine: the page-turning layer (StPageFlip) over a small window of page shells.
// The layer only ever holds the shells of the spread being read and its neighbours; after every
// turn the window moves on, the spread that fell out is emptied, the next one is filled, and the
// layer is handed the new short list. A 1,000-page magazine therefore costs what a 10-page one does.
import { PageFlip } from "page-flip";
import { fitPages } from "./bookFit";
import { useFoldShadow } from "./foldShadow";
import { PageWindow } from "./pageWindow";
import { shellSlots, spokenSide, spreadLabel, toVisual, type ReadingSpread, type Side } from "./spreads";
import { target, type Move } from "./navigation";
import { TouchTurn } from "./touchTurn";
import type { PageView } from "./pageView";

export interface BookOptions {
  rtl: boolean;
  pageWidth: number;
  pageHeight: number;
  reducedMotion: boolean;
  /** One page at a time: every spread is a single right-hand page, and only that half is shown. */
  single?: boolean;
  /** Draws one side of a spread. */
  renderSide(side: Side): PageView;
  /** Called when the reader has arrived at a spread (after the turn). */
  onSpread(reading: number): void;
  /** May a finger turn pages now (not while the page is zoomed and the finger pans)? */
  canTurnByTouch?(): boolean;
}

interface Shell {
  element: HTMLElement;
  view: PageView;
}

const FLIP_MS = 650;

// A pointer position on no corner: the page layer lays a folded corner back when shown it.
const NOWHERE = { x: -1e6, y: -1e6 };

export class Book {
  private flip: PageFlip | null = null;
  private touch: TouchTurn | null = null;
  private block: HTMLElement | null = null;
  private frame: HTMLElement | null = null;
  private shadow: HTMLElement | null = null;
  private current = 0;
  private slots: ReturnType<typeof shellSlots>["slots"] = [];
  private readonly shells = new Map<number, Shell[]>();
  private readonly window: PageWindow;
  private turning = false;
  /** Where the turn under way is going (valid while turning). */
  private heading = 0;
  private pending: number | null = null;
  private quiet = false;
  private pageSize = { width: 0, height: 0 };
  private entered: number | null = null;

  /** CSS pixels a page pixel takes on the screen (1 before the first layout). */
  get shownScale(): number {
    return this.pageSize.width ? this.pageSize.width / this.options.pageWidth : 1;
  }

  constructor(
    private readonly host: HTMLElement,
    private readonly spreads: ReadingSpread[],
    private readonly options: BookOptions,
  ) {
    this.window = new PageWindow({ fill: (i) => this.fill(i), empty: (i) => this.empty(i) }, 1);
  }

  get spread(): number {
    return this.current;
  }

  get total(): number {
    return this.spreads.length;
  }

  /** Spreads whose shells exist now. */
  get filledSpreads(): number[] {
    return this.window.filled;
  }

  /** The page shells of the spread being read, left to right. */
  visibleShells(): HTMLElement[] {
    return (this.shells.get(this.current) ?? []).map((s) => s.element);
  }

  private visual(reading: number): number {
    return toVisual(reading, this.spreads.length, this.options.rtl);
  }

  private fill(reading: number): void {
    const spread = this.spreads[reading];
    const made = spread.sides.map((side) => {
      const view = this.options.renderSide(side);
      const element = document.createElement("div");
      element.className = `k-shell k-${side.half}`;
      if (side.source.kind === "cover" || side.source.kind === "back") element.dataset.density = "hard";
      element.setAttribute("role", "group");
      element.setAttribute("aria-label", spokenSide(side));
      const scaler = document.createElement("div");
      scaler.className = "k-scaler";
      scaler.appendChild(view.root);
      element.appendChild(scaler);
      this.scaleShell(element);
      return { element, view };
    });
    this.shells.set(reading, made);
  }

  private empty(reading: number): void {
    for (const shell of this.shells.get(reading) ?? []) {
      shell.view.dispose();
      shell.element.remove();
    }
    this.shells.delete(reading);
  }

  private scaleShell(element: HTMLElement): void {
    const scaler = element.firstElementChild as HTMLElement | null;
    if (!scaler || !this.pageSize.width) return;
    scaler.style.transform = `scale(${this.pageSize.width / this.options.pageWidth})`;
  }

  private fitPageSize(): { width: number; height: number } {
    const across = this.options.single ? 1 : 2;
    return fitPages({ width: this.host.clientWidth, height: this.host.clientHeight }, this.options, across);
  }

  /**
   * After the window changed size: lays the book out again if its pages no longer fit, and says
   * whether it did. Phones resize the window as their address bar comes and goes; a book whose
   * pages keep their size is left alone, with the page the reader may be dragging.
   */
  fit(): boolean {
    const size = this.fitPageSize();
    if (this.flip && size.width === this.pageSize.width && size.height === this.pageSize.height) return false;
    this.open();
    return true;
  }

  /** Makes the spreads around the current one again, from their pages as they read now. */
  refill(): void {
    this.window.clear();
    this.open();
  }

  /** Builds (or rebuilds) the turning layer at `reading`. */
  open(reading = this.current): void {
    this.current = Math.min(Math.max(reading, 0), Math.max(this.spreads.length - 1, 0));
    if (this.spreads.length === 0) return;
    this.pageSize = this.fitPageSize();
    for (const list of this.shells.values()) for (const s of list) this.scaleShell(s.element);
    this.window.moveTo(this.current, this.spreads.length);

    if (this.flip) {
      // The layer removes its own block; our shells are taken out first and live on.
      for (const list of this.shells.values()) for (const s of list) s.element.remove();
      this.flip.destroy();
    }
    // The frame holds the paper's shadow on the table (drawn once, under the turning layer, so a
    // turn never repaints it) and the turning layer's own block, which it removes when destroyed.
    if (!this.frame) {
      this.frame = document.createElement("div");
      this.frame.className = this.options.single ? "k-bookframe k-one-page" : "k-bookframe";
      this.shadow = document.createElement("div");
      this.shadow.className = "k-shadow";
      this.frame.appendChild(this.shadow);
      this.host.appendChild(this.frame);
    }
    this.frame.style.width = `${this.pageSize.width * 2}px`;
    this.frame.style.height = `${this.pageSize.height}px`;
    const block = document.createElement("div");
    block.className = "k-book";
    block.style.width = `${this.pageSize.width * 2}px`;
    block.style.height = `${this.pageSize.height}px`;
    this.frame.appendChild(block);
    this.block = block;

    const { elements, startPage } = this.layerList([this.current - 1, this.current, this.current + 1]);
    const flip = new PageFlip(block, {
      width: this.pageSize.width,
      height: this.pageSize.height,
      size: "fixed",
      autoSize: false,
      usePortrait: false,
      showCover: true,
      drawShadow: true,
      maxShadowOpacity: 0.45,
      flippingTime: FLIP_MS,
      startPage,
      mobileScrollSupport: false,
      disableFlipByClick: true,
      showPageCorners: !this.options.reducedMotion,
      useMouseEvents: !this.options.reducedMotion,
      clickEventForward: true,
    });
    this.flip = flip;
    this.touch?.destroy();
    this.touch = this.options.reducedMotion
      ? null
      : new TouchTurn(block, flip, {
          single: !!this.options.single,
          canTurn: () => this.options.canTurnByTouch?.() ?? true,
        });
    flip.on("changeState", (e) => {
      if (this.quiet) return;
      if (e.data === "read") setTimeout(() => this.settle(), 0);
      // A corner folded under the pointer is only a hint: keys still turn at once.
      else if (e.data !== "fold_corner" && !this.turning) {
        // A turn the reader started with the mouse: it goes to the neighbour on that side.
        this.turning = true;
        this.heading = this.current;
      }
    });
    this.quiet = true;
    flip.loadFromHTML(elements);
    useFoldShadow(flip.getRender(), block);
    this.keepStiffCornersFlat(flip);
    this.quiet = false;
    // The layer folds a corner under the pointer wherever the pointer is, also under a panel or
    // the bar lying over the book: there the corner goes back at once.
    window.addEventListener("mousemove", this.onPointerMove);
    this.arrive();
  }

  private readonly onPointerMove = (e: MouseEvent): void => {
    if (!(e.target instanceof Node) || !this.block?.contains(e.target)) this.unfoldCorner();
  };

  /**
   * A leaf with a cover on either side turns stiffly, and the layer cannot fold its corner: it
   * shows the far side, mirrored, over the whole page. Such a leaf simply stays flat under the
   * pointer; a click or a drag still turns it.
   */
  private keepStiffCornersFlat(flip: PageFlip): void {
    const controller = flip.getFlipController();
    const showCorner = controller.showCorner.bind(controller);
    controller.showCorner = (pos) => {
      if (!this.stiffLeafAt(flip, pos)) showCorner(pos);
      else if (flip.getState() === "fold_corner") showCorner(NOWHERE);
    };
  }

  /** Is the leaf the pointer would turn (by the layer's rule: the half of the book it is on) stiff? */
  private stiffLeafAt(flip: PageFlip, pos: { x: number; y: number }): boolean {
    const rect = flip.getRender().getRect();
    const back = pos.x - rect.left < rect.width / 2;
    try {
      const pages = flip.getPageCollection();
      const far = pages.getFlippingPage(back ? 1 : 0);
      const near = back ? pages.nextBy(far) : pages.prevBy(far);
      return [far, near].some((page) => page?.getElement().dataset.density === "hard");
    } catch {
      // No leaf to turn on that side.
      return false;
    }
  }

  /** Puts a corner folded under the pointer back, without animation. */
  private unfoldCorner(): void {
    if (!this.flip || this.flip.getState() !== "fold_corner") return;
    const quiet = this.quiet;
    this.quiet = true;
    try {
      this.flip.getFlipController().showCorner(NOWHERE);
      this.flip.getRender().finishAnimation();
    } finally {
      this.quiet = quiet;
    }
  }

  /** The shells of the given reading spreads (those that exist), in the layer's order. */
  private layerList(readings: number[]): { elements: HTMLElement[]; startPage: number } {
    const visual = readings
      .filter((r) => r >= 0 && r < this.spreads.length && this.shells.has(r))
      .map((r) => this.visual(r))
      .sort((a, b) => a - b);
    const { slots, firstPageOf } = shellSlots(this.spreads, visual, this.options.rtl);
    this.slots = slots;
    const elements = slots.map((slot) => {
      if (slot.spread === null) {
        const blank = document.createElement("div");
        blank.className = "k-shell k-lead";
        blank.setAttribute("aria-hidden", "true");
        return blank;
      }
      const shells = this.shells.get(slot.spread)!;
      const at = this.spreads[slot.spread].sides.indexOf(slot.side!);
      return shells[at].element;
    });
    return { elements, startPage: firstPageOf.get(this.current) ?? 0 };
  }

  /** After a turn: where did the layer stop, and move the window there. */
  private settle(): void {
    if (!this.flip) return;
    const page = this.flip.getCurrentPageIndex();
    // A pair the layer shows may begin with a blank shell: its spread is the page beside it.
    const slot = this.slots[page]?.spread === null ? this.slots[page + 1] : this.slots[page];
    // The layer reports the first page of a spread; a lone left page is the spread's only page.
    const reached = slot && slot.spread !== null ? slot.spread : this.current;
    this.turning = false;
    if (reached !== this.current) {
      this.current = reached;
      this.recentre();
    }
    this.arrive();
    const next = this.pending;
    this.pending = null;
    if (next !== null && next !== this.current) this.go(next);
  }

  /** Hands the layer the window around the current spread, without any visible movement. */
  private recentre(): void {
    if (!this.flip) return;
    this.window.moveTo(this.current, this.spreads.length);
    const { elements, startPage } = this.layerList([this.current - 1, this.current, this.current + 1]);
    this.quiet = true;
    try {
      this.flip.updateFromHtml(elements);
      this.flip.turnToPage(startPage);
    } finally {
      this.quiet = false;
    }
  }

  /** Media and entrances follow the reader: the spread being read plays, the others rest. */
  private arrive(): void {
    if (this.entered === this.current) return;
    if (this.entered !== null) for (const s of this.shells.get(this.entered) ?? []) s.view.leave();
    this.entered = this.current;
    for (const [reading, list] of this.shells) {
      for (const s of list) {
        const hidden = reading !== this.current;
        s.element.toggleAttribute("inert", hidden);
        s.element.setAttribute("aria-hidden", String(hidden));
      }
    }
    for (const s of this.shells.get(this.current) ?? []) s.view.enter(this.options.reducedMotion);
    this.placeShadow();
    this.options.onSpread(this.current);
  }

  /** The shadow lies under the pages that are open: both halves, or the one of a lone cover. */
  private placeShadow(): void {
    if (!this.shadow) return;
    const halves = this.spreads[this.current]?.sides.map((s) => s.half) ?? [];
    const left = halves.includes("left");
    const right = halves.includes("right");
    this.shadow.style.left = left ? "0" : "50%";
    this.shadow.style.right = right ? "0" : "50%";
  }

  /** Turns by a reading move. */
  turn(move: Move): void {
    // A key pressed while a page is still turning counts from where that turn is going.
    const base = this.pending ?? (this.turning ? this.heading : this.current);
    this.go(target(move, base, this.spreads.length));
  }

  /** Goes to a spread: neighbours turn with the effect, far spreads are opened directly. */
  go(reading: number): void {
    if (!this.flip || reading < 0 || reading >= this.spreads.length) return;
    if (this.turning) {
      this.pending = reading;
      return;
    }
    if (reading === this.current) return;
    // A folded corner belongs to the spread being left: a jump would keep its page in the air.
    this.unfoldCorner();
    const from = this.visual(this.current);
    const to = this.visual(reading);
    if (Math.abs(to - from) === 1 && !this.options.reducedMotion) {
      this.turning = true;
      this.heading = reading;
      if (to > from) this.flip.flipNext("bottom");
      else this.flip.flipPrev("bottom");
      // A layer that declined to start (already moving) never reports back; do not wait forever.
      setTimeout(() => {
        if (this.turning && this.flip?.getState() === "read") this.settle();
      }, FLIP_MS + 400);
      return;
    }
    this.current = reading;
    this.recentre();
    this.arrive();
    this.block?.animate?.([{ opacity: 0.55 }, { opacity: 1 }], { duration: this.options.reducedMotion ? 1 : 180 });
  }

  /** Label of the spread being read: "2-3". */
  label(reading = this.current): string {
    return spreadLabel(this.spreads[reading]);
  }

  /** Sounds of every filled page (for the mute control). */
  /** The views of the spread being read. */
  visibleViews(): PageView[] {
    return (this.shells.get(this.current) ?? []).map((s) => s.view);
  }

  views(): PageView[] {
    return [...this.shells.values()].flat().map((s) => s.view);
  }

  /** What the turning layer is doing: "read", "fold_corner", "user_fold" or "flipping". */
  layerState(): string {
    return this.flip?.getState() ?? "read";
  }

  bounds(): DOMRect | null {
    return this.block?.getBoundingClientRect() ?? null;
  }

  destroy(): void {
    window.removeEventListener("mousemove", this.onPointerMove);
    this.touch?.destroy();
    this.touch = null;
    this.window.clear();
    this.flip?.destroy();
    this.flip = null;
  }
}
