// The reader: the open magazine with the controls a reader of a digital magazine expects. This
// class only wires them together: the bar, the keys, the wheel, the panels (contents, thumbnails,
// search) and the buttons on the pages all run the actions of actions/, which move through
// Book.turn / Book.go, so every way of moving behaves alike.
import type { ButtonProps, LazyMagazine, PageElement } from "../shared/description";
import type { Bridge } from "../shared/bridge";
import { run, type ReaderAction, type ReaderContext } from "./action";
import { goToPageRef } from "./actions/goToPageRef";
import { openAddress } from "./actions/openAddress";
import { playSound } from "./actions/playSound";
import { ReaderBar } from "./bar";
import { Book } from "./book";
import { ButtonSounds } from "./buttonSounds";
import { takeDrawnCover } from "./drawnCover";
import { FoundWords } from "./foundWords";
import { BackgroundMusic, musicFor, pageOf } from "./music";
import { WheelTurns } from "./navigation";
import { renderPage, type PageContext, type PageView } from "./pageView";
import { fillContents } from "./panels/contents";
import { Panels } from "./panels/panels";
import { fillSearch } from "./panels/searchPanel";
import { Thumbnails } from "./panels/thumbnails";
import { handleReaderKey } from "./readerKeys";
import { handleReaderWheel } from "./readerWheel";
import { SPREAD_COMMAND } from "./resumePlace";
import { turnOnSideClicks } from "./sideClicks";
import { layoutSpreads, pageTotal, spokenSpread, type ReadingSpread } from "./spreads";
import { ZoomPan } from "./zoom";
import { htmlLang, t } from "../shared/i18n";

export interface ReaderOptions {
  /** The magazine's language, for its pages (undefined: the pages say none). */
  lang?: string;
  url(location: string): string | null;
  bridge: Bridge;
  /** Called once when the first spread is drawn. */
  onFirstDrawn?: () => void;
  /** Called whenever the book arrives at a spread (its reading index). */
  onSpread?: (reading: number) => void;
  /** A control that shares the page's address (the web player). */
  share?: boolean;
  /** A control that keeps the magazine for offline reading (a web page served over https). */
  offline?: boolean;
  /** The full-screen control only where the page may go full screen (a web page in a frame). */
  fullScreenOnlyWhereAllowed?: boolean;
  /** One page at a time (phones, portrait screens). */
  single?: boolean;
  /** See PageContext.nativeVideo. */
  nativeVideo?(url: string): string | null;
  /** Opens a web or mail address; without it the host is asked (FSCommand "openUrl"). */
  openOutside?(address: string): void;
  /** See PageContext.pictureSet. */
  pictureSet?(url: string): string | null;
  /** See PageContext.fetchedEarly. */
  fetchedEarly?(url: string): Promise<string> | null;
  /** The pages beside the first spread ask for their pictures once it is drawn (a slow link). */
  firstSpreadFirst?: boolean;
  /** The cover the web page drew before the player came is taken into the book (drawnCover.ts). */
  takeOverCover?: boolean;
}

// How long a line the reader is told stays over the bar.
const TOLD_MS = 4000;

/** A short line over the bar for a moment (screen readers hear it from the live region). */
function showBriefly(root: HTMLElement, words: string): void {
  root.querySelector(":scope > .k-told")?.remove();
  const line = document.createElement("div");
  line.className = "k-told";
  line.setAttribute("aria-hidden", "true");
  line.textContent = words;
  root.appendChild(line);
  setTimeout(() => line.remove(), TOLD_MS);
}

/** The rectangle the pages being read cover on the screen, or null before they are laid out. */
function pagesShown(shells: HTMLElement[]): DOMRect | null {
  const rects = shells.map((s) => s.getBoundingClientRect()).filter((r) => r.width > 0 && r.height > 0);
  if (rects.length === 0) return null;
  const left = Math.min(...rects.map((r) => r.left));
  const top = Math.min(...rects.map((r) => r.top));
  return new DOMRect(left, top, Math.max(...rects.map((r) => r.right)) - left, Math.max(...rects.map((r) => r.bottom)) - top);
}

export class Reader {
  readonly root: HTMLElement;
  /** The open book. */
  readonly book: Book;
  private readonly spreads: ReadingSpread[];
  private readonly music: BackgroundMusic;
  private readonly live: HTMLElement;
  private readonly bar: ReaderBar;
  private readonly panels: Panels;
  private readonly thumbnails: Thumbnails;
  private readonly found: FoundWords;
  private readonly ctx: ReaderContext;
  private firstDrawnSent = false;
  private firstSpreadDrawn: () => void = () => {};
  private firstSpreadShown = false;
  // Settles once the first spread is drawn (at once where its pictures need not come first).
  private readonly firstShown: Promise<void>;

  constructor(
    private readonly magazine: LazyMagazine,
    private readonly options: ReaderOptions,
    start: { spread?: number; restarted?: boolean } = {},
  ) {
    const rtl = magazine.direction === "rtl";
    const reducedMotion = typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
    this.spreads = layoutSpreads({
      hasCover: !!magazine.cover,
      pageCount: magazine.pageCount,
      hasBack: !!magazine.backCover,
      rtl,
      single: options.single,
    });

    const root = document.createElement("div");
    root.className = "k-reader";
    root.dir = "ltr";
    // The controls speak the reader's language; each page says the magazine's.
    root.lang = htmlLang();
    this.root = root;

    const stage = document.createElement("main");
    stage.className = "k-stage";
    stage.setAttribute("aria-label", magazine.title ? t("杂志：{title}", { title: magazine.title }) : t("杂志"));
    stage.setAttribute("aria-roledescription", t("翻页杂志"));
    const zoomLayer = document.createElement("div");
    zoomLayer.className = "k-zoom";
    stage.appendChild(zoomLayer);
    root.appendChild(stage);
    const zoom = new ZoomPan(stage, zoomLayer, () => pagesShown(this.book.visibleShells()));

    this.live = document.createElement("div");
    this.live.className = "k-live";
    this.live.setAttribute("aria-live", "polite");
    root.appendChild(this.live);

    this.music = new BackgroundMusic(options.url);
    this.music.onChange = () => this.bar.showSound(this.music);

    this.firstShown = options.firstSpreadFirst
      ? new Promise<void>((resolve) => (this.firstSpreadDrawn = resolve)).then(() => void (this.firstSpreadShown = true))
      : Promise.resolve();
    const context: PageContext = {
      magazine,
      url: options.url,
      mode: "live",
      lang: options.lang,
      onButton: (b, e) => this.press(b, e),
      muted: () => this.music.muted,
      // Opened again after the engine stopped: the videos of that spread wait for play, for one
      // of them is likely what stopped it.
      videosHeldBack: () => this.heldSpread === this.book.spread,
      nativeVideo: options.nativeVideo,
      pictureSet: options.pictureSet,
      shownScale: () => this.book?.shownScale ?? 1,
      fetchedEarly: options.fetchedEarly,
    };
    // Until the first spread is drawn, the pages beside it wait with their pictures.
    const contextOf = (side: ReadingSpread["sides"][number]): PageContext =>
      this.firstSpreadShown || !options.firstSpreadFirst || this.spreads[this.book.spread]?.sides.includes(side)
        ? context
        : { ...context, picturesAfter: this.firstShown };
    this.book = new Book(zoomLayer, this.spreads, {
      rtl,
      pageWidth: magazine.pageWidth,
      pageHeight: magazine.pageHeight,
      reducedMotion,
      single: options.single,
      renderSide: (side) =>
        (options.takeOverCover ? takeDrawnCover(side, context) : null) ?? renderPage(pageOf(magazine, side.source), side.face ?? side.half, contextOf(side)),
      onSpread: (i) => this.arrived(i),
      canTurnByTouch: () => !zoom.zoomed,
    });

    this.found = new FoundWords(() => ({ spread: this.book.spread, shells: this.book.visibleShells() }));
    const act = <A>(action: ReaderAction<A>, arg: A) => run(this.ctx, action, arg);
    this.panels = new Panels(root);
    // The panels show every page: where some come later, they wait for them.
    const withAllPages = (fill: (panel: HTMLElement) => void) => (panel: HTMLElement) => {
      if (!magazine.allPages) return fill(panel);
      const filled = () => {
        if (!panel.hidden) fill(panel);
      };
      void magazine.allPages().then(filled, filled);
    };
    const toggles = [
      this.panels.add(
        "contents",
        t("杂志目录"),
        "contents",
        withAllPages((panel) => fillContents(this.ctx, panel)),
      ),
      this.panels.add(
        "thumbs",
        t("页面缩略图"),
        "thumbs",
        withAllPages((panel) => this.thumbnails.fill(panel)),
      ),
      this.panels.add(
        "search",
        t("搜索杂志"),
        "search",
        withAllPages((panel) => fillSearch(this.ctx, panel)),
      ),
    ];
    this.bar = new ReaderBar({
      rtl,
      total: pageTotal(this.spreads),
      panelToggles: toggles,
      // A frame that does not allow full screen gets no control that cannot work.
      fullScreen: !options.fullScreenOnlyWhereAllowed || document.fullscreenEnabled !== false,
      share: !!options.share,
      offline: !!options.offline,
      position: () => this.book.label(),
      act,
    });
    root.appendChild(this.bar.element);
    // The panels open above the bar, however high it is (two rows on a phone).
    if (typeof ResizeObserver === "function") {
      new ResizeObserver(() => root.style.setProperty("--k-bar-height", this.bar.element.offsetHeight + "px")).observe(this.bar.element);
    }

    this.ctx = {
      magazine,
      spreads: this.spreads,
      book: this.book,
      zoom,
      music: this.music,
      sounds: new ButtonSounds(magazine, this.spreads, this.book, this.music, options.url),
      panels: this.panels,
      pageField: this.bar.pageField,
      stage,
      bridge: options.bridge,
      found: this.found,
      openOutside: options.openOutside ?? ((address) => options.bridge.fscommand("openUrl", address)),
      announce: (words) => (this.live.textContent = words),
      tell: (words) => {
        this.live.textContent = words;
        showBriefly(root, words);
      },
    };
    this.thumbnails = new Thumbnails(this.ctx, options.url, options.lang, !!options.single);

    document.addEventListener("keydown", (ev) => handleReaderKey(this.ctx, ev));
    if (reducedMotion) turnOnSideClicks(this.ctx);
    const wheelTurns = new WheelTurns();
    stage.addEventListener("wheel", (ev) => handleReaderWheel(this.ctx, wheelTurns, ev), { passive: false });
    let resizeTimer = 0;
    window.addEventListener("resize", () => {
      clearTimeout(resizeTimer);
      resizeTimer = window.setTimeout(() => {
        if (this.book.fit()) zoom.reset();
      }, 120);
    });
    this.startSpread = Math.min(Math.max(start.spread ?? 0, 0), Math.max(this.spreads.length - 1, 0));
    this.heldSpread = start.restarted ? this.startSpread : null;
  }

  /** The spread a restarted player opened at, until the reader leaves it. */
  private heldSpread: number | null;

  private readonly startSpread: number;

  /** Puts the reader into the page and opens the book (the host element must be laid out). */
  mount(parent: HTMLElement, spread = this.startSpread): void {
    parent.appendChild(this.root);
    this.book.open(spread);
  }

  /** The stage's size the book was last laid out for. */
  /** Shows the spreads around the current one again (pages that came later are in now). */
  redraw(): void {
    this.book.refill();
  }

  /** The spreads in reading order. */
  get readingSpreads(): ReadingSpread[] {
    return this.spreads;
  }

  /** Goes to a spread as the contents do. */
  go(reading: number): void {
    this.book.go(reading);
  }

  private arrived(reading: number): void {
    this.options.bridge.fscommand(SPREAD_COMMAND, String(reading));
    if (reading !== this.heldSpread) this.heldSpread = null;
    this.bar.showPosition();
    this.options.onSpread?.(reading);
    const spread = this.spreads[reading];
    const spoken = spokenSpread(spread);
    this.live.textContent = spread.sides.some((s) => s.number !== null)
      ? t("{place}，共 {total} 页", { place: spoken, total: pageTotal(this.spreads) })
      : spoken;
    this.music.follow(musicFor(this.magazine, spread));
    this.found.arrived(reading, this.book.visibleShells());
    if (this.panels.isOpen("thumbs")) this.thumbnails.markCurrent();
    if (!this.firstDrawnSent) {
      this.firstDrawnSent = true;
      const views: PageView[] = this.book.visibleViews();
      void Promise.all(views.map((v) => v.drawn)).then(() => {
        // Two frames: the pictures are decoded and composited before anyone takes a picture.
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            this.firstSpreadDrawn();
            this.options.onFirstDrawn?.();
          }),
        );
      });
    }
  }

  private press(b: ButtonProps, _e: PageElement): void {
    if (b.action === "gotoPage") run(this.ctx, goToPageRef, b.page);
    else if (b.action === "openUrl") run(this.ctx, openAddress, b.url);
    else if (b.action === "playSound") run(this.ctx, playSound, b.sound);
  }
}
