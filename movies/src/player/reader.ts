// The reader: the open magazine with the controls a reader of a digital magazine expects. Keyboard,
// wheel, the bar's buttons, the panels (contents, thumbnails, search) and page buttons all go
// through Book.turn / Book.go, so every way of moving behaves alike.
import type { ButtonProps, LazyMagazine, Page, PageElement } from "../shared/description";
import type { Bridge } from "../shared/bridge";
import { Book } from "./book";
import { BackgroundMusic, musicFor, pageOf } from "./music";
import { moveForKey, moveForSide, WheelTurns, type Move } from "./navigation";
import { renderPage, type PageContext, type PageView } from "./pageView";
import { search, searchablePages } from "./search";
import { layoutSpreads, pageTotal, sideLabel, spokenSide, spokenSpread, spreadLabel, spreadOfPage, spreadOfRef, type ReadingSpread, type Side } from "./spreads";
import { Sound } from "./media/sound";
import { ZoomPan } from "./zoom";
import { SPREAD_COMMAND } from "./resumePlace";
import { nt, t } from "../shared/i18n";

export interface ReaderOptions {
  url(location: string): string | null;
  bridge: Bridge;
  /** Called once when the first spread is drawn. */
  onFirstDrawn?: () => void;
  /** Called whenever the book arrives at a spread (its reading index). */
  onSpread?: (reading: number) => void;
  /** The full-screen control only where the page may go full screen (a web page in a frame). */
  fullScreenOnlyWhereAllowed?: boolean;
  /** One page at a time (phones, portrait screens). */
  single?: boolean;
  /** See PageContext.nativeVideo. */
  nativeVideo?(url: string): string | null;
  /** See PageContext.pictureSet. */
  pictureSet?(url: string): string | null;
}

const ICONS: Record<string, string> = {
  contents: '<path d="M4 6h16M4 12h16M4 18h10"/>',
  thumbs: '<rect x="3" y="5" width="7" height="14" rx="1"/><rect x="14" y="5" width="7" height="14" rx="1"/>',
  first: '<path d="M6 5v14M18 6l-8 6 8 6z"/>',
  prev: '<path d="M16 5l-8 7 8 7"/>',
  next: '<path d="M8 5l8 7-8 7"/>',
  last: '<path d="M18 5v14M6 6l8 6-8 6z"/>',
  search: '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5"/>',
  zoomIn: '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5M8 10.5h5M10.5 8v5"/>',
  zoomOut: '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5 5M8 10.5h5"/>',
  sound: '<path d="M4 9v6h4l5 4V5L8 9z"/><path d="M16 8.5a5 5 0 0 1 0 7M18.5 6a8.5 8.5 0 0 1 0 12"/>',
  muted: '<path d="M4 9v6h4l5 4V5L8 9z"/><path d="M16 9l5 6M21 9l-5 6"/>',
  full: '<path d="M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5"/>',
};

function icon(name: string): string {
  return `<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">${ICONS[name]}</svg>`;
}

function button(label: string, iconName: string, onClick: () => void, className = ""): HTMLButtonElement {
  const b = document.createElement("button");
  b.type = "button";
  b.className = `k-tool ${className}`.trim();
  b.setAttribute("aria-label", label);
  b.title = label;
  b.innerHTML = icon(iconName);
  b.addEventListener("click", onClick);
  return b;
}

function isTyping(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  return !!el && (el.tagName === "INPUT" || el.tagName === "TEXTAREA" || el.isContentEditable);
}

export class Reader {
  readonly root: HTMLElement;
  private readonly spreads: ReadingSpread[];
  private readonly book: Book;
  private readonly music: BackgroundMusic;
  private readonly wheel = new WheelTurns();
  private readonly zoom: ZoomPan;
  private readonly live: HTMLElement;
  private readonly pageField: HTMLInputElement;
  private readonly muteButton: HTMLButtonElement;
  private readonly panels = new Map<string, { panel: HTMLElement; toggle: HTMLButtonElement; fill(): void }>();
  private readonly stage: HTMLElement;
  private readonly extraSounds = new Map<string, Sound>();
  private firstDrawnSent = false;
  private readonly reducedMotion: boolean;

  constructor(
    private readonly magazine: LazyMagazine,
    private readonly options: ReaderOptions,
    start: { spread?: number; restarted?: boolean } = {},
  ) {
    const rtl = magazine.direction === "rtl";
    this.reducedMotion = typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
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
    this.root = root;

    this.stage = document.createElement("main");
    this.stage.className = "k-stage";
    this.stage.setAttribute("aria-label", magazine.title ? t("杂志：{title}", { title: magazine.title }) : t("杂志"));
    this.stage.setAttribute("aria-roledescription", t("翻页杂志"));
    const zoomLayer = document.createElement("div");
    zoomLayer.className = "k-zoom";
    this.stage.appendChild(zoomLayer);
    root.appendChild(this.stage);
    this.zoom = new ZoomPan(this.stage, zoomLayer);

    this.live = document.createElement("div");
    this.live.className = "k-live";
    this.live.setAttribute("aria-live", "polite");
    root.appendChild(this.live);

    this.music = new BackgroundMusic(options.url);
    this.music.onChange = () => this.showMute();

    const context: PageContext = {
      magazine,
      url: options.url,
      mode: "live",
      onButton: (b, e) => this.press(b, e),
      muted: () => this.music.muted,
      // Opened again after the engine stopped: the videos of that spread wait for play, for one
      // of them is likely what stopped it.
      videosHeldBack: () => this.heldSpread === this.book.spread,
      nativeVideo: options.nativeVideo,
      pictureSet: options.pictureSet,
      shownScale: () => this.book?.shownScale ?? 1,
    };
    this.book = new Book(zoomLayer, this.spreads, {
      rtl,
      pageWidth: magazine.pageWidth,
      pageHeight: magazine.pageHeight,
      reducedMotion: this.reducedMotion,
      single: options.single,
      renderSide: (side) => renderPage(pageOf(magazine, side.source), side.face ?? side.half, context),
      onSpread: (i) => this.arrived(i),
    });

    // The bar. The arrow buttons point where the pages go; in a right-to-left book "next" is left.
    const bar = document.createElement("nav");
    bar.className = "k-bar";
    bar.setAttribute("aria-label", t("杂志控制栏"));
    const turnLeft: Move = rtl ? "next" : "previous";
    const turnRight: Move = rtl ? "previous" : "next";
    const endLeft: Move = rtl ? "last" : "first";
    const endRight: Move = rtl ? "first" : "last";
    const words: Record<Move, string> = { next: t("下一页"), previous: t("上一页"), first: t("第一页"), last: t("最后一页") };

    this.pageField = document.createElement("input");
    this.pageField.className = "k-pagefield";
    this.pageField.inputMode = "numeric";
    this.pageField.setAttribute("aria-label", t("转到页码"));
    this.pageField.title = t("转到页面（输入页码、封面或封底，按回车）");
    this.pageField.addEventListener("keydown", (ev) => {
      if (ev.key === "Enter") {
        this.goToPage(this.pageField.value);
        ev.preventDefault();
      } else if (ev.key === "Escape") {
        this.pageField.value = "";
        this.pageField.blur();
      }
    });
    this.pageField.addEventListener("blur", () => this.showPosition());
    const total = document.createElement("span");
    total.className = "k-total";
    total.textContent = `/ ${pageTotal(this.spreads)}`;

    this.muteButton = button(t("静音"), "sound", () => this.toggleMute(), "k-mute");
    this.muteButton.setAttribute("aria-pressed", "false");

    const left = document.createElement("div");
    left.className = "k-group";
    const middle = document.createElement("div");
    middle.className = "k-group k-middle";
    const right = document.createElement("div");
    right.className = "k-group";
    left.append(
      this.panelToggle("contents", t("杂志目录"), "contents", () => this.fillContents()),
      this.panelToggle("thumbs", t("页面缩略图"), "thumbs", () => this.fillThumbs()),
      this.panelToggle("search", t("搜索杂志"), "search", () => this.fillSearch()),
    );
    middle.append(
      button(words[endLeft], "first", () => this.book.turn(endLeft)),
      button(words[turnLeft], "prev", () => this.book.turn(turnLeft)),
      this.pageField,
      total,
      button(words[turnRight], "next", () => this.book.turn(turnRight)),
      button(words[endRight], "last", () => this.book.turn(endRight)),
    );
    right.append(
      button(t("缩小"), "zoomOut", () => this.zoom.step(-1)),
      button(t("放大"), "zoomIn", () => this.zoom.step(1)),
      this.muteButton,
    );
    // A frame that does not allow full screen gets no control that cannot work.
    if (!options.fullScreenOnlyWhereAllowed || document.fullscreenEnabled !== false) right.append(button(t("全屏"), "full", () => this.toggleFullScreen()));
    bar.append(left, middle, right);
    root.appendChild(bar);

    document.addEventListener("keydown", (ev) => this.onKey(ev));
    // Without animation the turning layer takes no mouse input: a click on either half of the
    // book turns that way (pictures, text and media keep their own clicks).
    if (this.reducedMotion) {
      this.stage.addEventListener("click", (ev) => {
        if (this.zoom.zoomed || (ev.target as HTMLElement).closest("button, video, a, input, .k-ruffle")) return;
        const rect = this.book.bounds();
        if (!rect || ev.clientX < rect.left || ev.clientX > rect.right || ev.clientY < rect.top || ev.clientY > rect.bottom) return;
        this.book.turn(moveForSide(ev.clientX < rect.left + rect.width / 2 ? "left" : "right", rtl));
      });
    }
    this.stage.addEventListener("wheel", (ev) => this.onWheel(ev), { passive: false });
    let resizeTimer = 0;
    window.addEventListener("resize", () => {
      clearTimeout(resizeTimer);
      resizeTimer = window.setTimeout(() => {
        this.zoom.reset();
        this.book.open();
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

  /** The spreads in reading order. */
  get readingSpreads(): ReadingSpread[] {
    return this.spreads;
  }

  /** Goes to a spread as the contents do. */
  go(reading: number): void {
    this.book.go(reading);
  }

  get bookForTests(): Book {
    return this.book;
  }

  private arrived(reading: number): void {
    this.options.bridge.fscommand(SPREAD_COMMAND, String(reading));
    if (reading !== this.heldSpread) this.heldSpread = null;
    this.showPosition();
    this.options.onSpread?.(reading);
    const spread = this.spreads[reading];
    const spoken = spokenSpread(spread);
    this.live.textContent = spread.sides.some((s) => s.number !== null) ? t("{place}，共 {total} 页", { place: spoken, total: pageTotal(this.spreads) }) : spoken;
    this.music.follow(musicFor(this.magazine, spread));
    for (const [name, entry] of this.panels) if (!entry.panel.hidden && name === "thumbs") this.markThumb();
    if (!this.firstDrawnSent) {
      this.firstDrawnSent = true;
      const views: PageView[] = this.book.views();
      void Promise.all(views.map((v) => v.drawn)).then(() => {
        // Two frames: the pictures are decoded and composited before anyone takes a picture.
        requestAnimationFrame(() => requestAnimationFrame(() => this.options.onFirstDrawn?.()));
      });
    }
  }

  private showPosition(): void {
    if (document.activeElement !== this.pageField) this.pageField.value = this.book.label();
  }

  private goToPage(typed: string): void {
    const at = spreadOfPage(this.spreads, typed);
    if (at === null) {
      this.live.textContent = t("没有“{page}”这一页。", { page: this.pageField.value.trim() });
      this.pageField.select();
      return;
    }
    this.pageField.blur();
    this.book.go(at);
  }

  private press(b: ButtonProps, _e: PageElement): void {
    if (b.action === "gotoPage") {
      const at = spreadOfRef(this.spreads, b.page);
      if (at !== null) this.book.go(at);
    } else if (b.action === "openUrl") {
      if (/^https?:\/\//i.test(b.url.trim())) {
        // Addresses open outside the magazine: the host decides (the view itself reaches nothing).
        this.options.bridge.fscommand("openUrl", b.url.trim());
        this.live.textContent = t("正在打开 {url}", { url: b.url.trim() });
      }
    } else if (b.action === "playSound") {
      void this.playSoundById(b.sound);
    }
  }

  /** Plays the sound of the audio element with this id, from the start, wherever its page is. */
  private async playSoundById(id: string): Promise<void> {
    if (!id) return;
    let sound = this.extraSounds.get(id);
    if (!sound) {
      let element: PageElement | undefined;
      for (const page of this.pagesNearFirst()) {
        element = page.elements.find((e) => e.type === "audio" && e.id === id);
        if (element) break;
      }
      const url = element ? this.options.url(element.name) : null;
      if (!url) return;
      sound = new Sound(url, false);
      this.extraSounds.set(id, sound);
    }
    sound.muted = this.music.muted;
    await sound.play(true);
  }

  // The covers and the pages being shown, then every page: a sound a button plays is usually on
  // its own spread, and the pages far away are read only when it is not.
  private *pagesNearFirst(): Generator<Page> {
    const { cover, backCover } = this.magazine;
    if (cover) yield cover;
    if (backCover) yield backCover;
    const near = this.book.filledSpreads.flatMap((i) => this.spreads[i].sides.map((s) => s.source));
    for (const source of near) if (source.kind === "page") yield this.magazine.page(source.index)!;
    for (let i = 0; i < this.magazine.pageCount; i++) yield this.magazine.page(i)!;
  }

  private toggleMute(): void {
    // A blocked start counts as silence: the reader's press starts the music.
    if (this.music.blocked) {
      this.music.setMuted(false);
      return;
    }
    const muted = !this.music.muted;
    this.music.setMuted(muted);
    for (const v of this.book.views()) for (const s of v.sounds()) s.muted = muted;
    for (const s of this.extraSounds.values()) s.muted = muted;
    for (const media of this.stage.querySelectorAll<HTMLMediaElement>("video")) media.muted = muted;
  }

  private showMute(): void {
    const silent = this.music.muted || this.music.blocked;
    this.muteButton.innerHTML = icon(silent ? "muted" : "sound");
    const label = this.music.blocked ? t("播放声音") : this.music.muted ? t("取消静音") : t("静音");
    this.muteButton.setAttribute("aria-label", label);
    this.muteButton.title = label;
    this.muteButton.setAttribute("aria-pressed", String(this.music.muted));
  }

  private toggleFullScreen(): void {
    if (document.fullscreenElement) void document.exitFullscreen?.();
    else void document.documentElement.requestFullscreen?.().catch(() => undefined);
  }

  private onKey(ev: KeyboardEvent): void {
    if (ev.defaultPrevented) return;
    if (ev.key === "Escape") {
      if (this.closePanels()) return;
      this.zoom.reset();
      return;
    }
    if (isTyping(ev.target)) return;
    const inPanel = (ev.target as HTMLElement | null)?.closest?.(".k-panel");
    const onButton = (ev.target as HTMLElement | null)?.tagName === "BUTTON";
    if ((ev.ctrlKey || ev.metaKey) && ev.key.toLowerCase() === "f") {
      this.openPanel("search");
      ev.preventDefault();
      return;
    }
    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
    switch (ev.key) {
      case "+":
      case "=":
        this.zoom.step(1);
        ev.preventDefault();
        return;
      case "-":
        this.zoom.step(-1);
        ev.preventDefault();
        return;
      case "0":
        this.zoom.reset();
        return;
      case "f":
      case "F":
        this.toggleFullScreen();
        return;
      case "m":
      case "M":
        this.toggleMute();
        return;
      case "g":
      case "G":
        // Go to a page: the number field takes the keys.
        this.pageField.focus();
        this.pageField.select();
        ev.preventDefault();
        return;
    }
    if (inPanel && ev.key.startsWith("Arrow")) return;
    if (onButton && (ev.key === " " || ev.key === "Enter")) return;
    const move = moveForKey(ev, this.magazine.direction === "rtl");
    if (move) {
      ev.preventDefault();
      if (this.zoom.zoomed && ev.key.startsWith("Arrow")) {
        this.zoom.panBy(ev.key === "ArrowLeft" ? 80 : ev.key === "ArrowRight" ? -80 : 0, ev.key === "ArrowUp" ? 80 : ev.key === "ArrowDown" ? -80 : 0);
        return;
      }
      this.book.turn(move);
    }
  }

  private onWheel(ev: WheelEvent): void {
    ev.preventDefault();
    if (ev.ctrlKey) {
      this.zoom.step(ev.deltaY < 0 ? 1 : -1);
      return;
    }
    if (this.zoom.zoomed) {
      this.zoom.panBy(-ev.deltaX, -ev.deltaY);
      return;
    }
    const pixels = ev.deltaMode === 1 ? ev.deltaY * 40 : ev.deltaMode === 2 ? ev.deltaY * 800 : ev.deltaY;
    const move = this.wheel.feed(pixels, performance.now());
    if (move) this.book.turn(move);
  }

  // ---- panels ----

  private panelToggle(name: string, label: string, iconName: string, fill: () => void): HTMLButtonElement {
    const panel = document.createElement("section");
    panel.className = `k-panel k-panel-${name}`;
    panel.hidden = true;
    panel.setAttribute("aria-label", label);
    this.root.appendChild(panel);
    const toggle = button(label, iconName, () => (panel.hidden ? this.openPanel(name) : this.closePanels()));
    toggle.setAttribute("aria-expanded", "false");
    this.panels.set(name, { panel, toggle, fill });
    return toggle;
  }

  private openPanel(name: string): void {
    this.closePanels();
    const entry = this.panels.get(name);
    if (!entry) return;
    entry.panel.hidden = false;
    entry.toggle.setAttribute("aria-expanded", "true");
    entry.fill();
  }

  private closePanels(): boolean {
    let closed = false;
    for (const { panel, toggle } of this.panels.values()) {
      if (!panel.hidden) {
        closed = true;
        if (panel.contains(document.activeElement)) toggle.focus();
      }
      panel.hidden = true;
      toggle.setAttribute("aria-expanded", "false");
    }
    return closed;
  }

  private jump(spread: number | null): void {
    if (spread === null) return;
    this.closePanels();
    this.book.go(spread);
  }

  /** The side a page reference of the description stands for, if the magazine has it. */
  private sideOf(ref: string): Side | undefined {
    const at = spreadOfRef(this.spreads, ref);
    if (at === null) return undefined;
    return this.spreads[at].sides.find((s) =>
      ref === "coverPage" ? s.source.kind === "cover" : ref === "backCover" ? s.source.kind === "back" : s.source.kind === "page" && String(s.source.index) === ref.trim(),
    );
  }

  private pageWords(ref: string): string {
    const side = this.sideOf(ref);
    return side ? sideLabel(side) : "";
  }

  private fillContents(): void {
    const panel = this.panels.get("contents")!.panel;
    panel.replaceChildren();
    const heading = document.createElement("h2");
    heading.textContent = t("目录");
    panel.appendChild(heading);
    const entries: Array<{ title: string; ref: string }> = this.magazine.catalogue.length
      ? this.magazine.catalogue.map((c) => ({ title: c.title, ref: c.page }))
      : [
          ...(this.magazine.cover ? [{ title: this.magazine.cover.title || t("封面"), ref: "coverPage" }] : []),
          ...Array.from({ length: this.magazine.pageCount }, (_, i) => ({ title: this.magazine.pageTitle(i), ref: String(i) })).filter(
            (e) => e.title.trim() !== "",
          ),
          ...(this.magazine.backCover ? [{ title: this.magazine.backCover.title || t("封底"), ref: "backCover" }] : []),
        ];
    const list = document.createElement("ol");
    list.className = "k-list";
    for (const entry of entries) {
      const target = spreadOfRef(this.spreads, entry.ref);
      const li = document.createElement("li");
      const b = document.createElement("button");
      b.type = "button";
      b.className = "k-entry";
      const title = document.createElement("span");
      title.textContent = entry.title || t("无标题");
      const number = document.createElement("span");
      number.className = "k-entry-page";
      number.textContent = this.pageWords(entry.ref);
      b.append(title, number);
      b.disabled = target === null;
      b.addEventListener("click", () => this.jump(target));
      li.appendChild(b);
      list.appendChild(li);
    }
    panel.appendChild(list);
    (list.querySelector("button:not([disabled])") as HTMLElement | null)?.focus();
  }

  private fillSearch(): void {
    const panel = this.panels.get("search")!.panel;
    if (panel.childElementCount) {
      panel.querySelector("input")?.focus();
      return;
    }
    const index = searchablePages(this.magazine);
    const heading = document.createElement("h2");
    heading.textContent = t("搜索");
    const field = document.createElement("input");
    field.type = "search";
    field.className = "k-search";
    field.placeholder = t("要查找的文字");
    field.setAttribute("aria-label", t("在杂志中查找的文字"));
    const status = document.createElement("p");
    status.className = "k-status";
    status.setAttribute("aria-live", "polite");
    const results = document.createElement("ol");
    results.className = "k-list";
    const run = () => {
      results.replaceChildren();
      const query = field.value;
      if (!query.trim()) {
        status.textContent = "";
        return;
      }
      const hits = search(index, query);
      status.textContent = hits.length ? nt("找到 {n} 页", "找到 {n} 页", hits.length) : t("没有找到");
      for (const hit of hits) {
        const li = document.createElement("li");
        const b = document.createElement("button");
        b.type = "button";
        b.className = "k-entry";
        const words = document.createElement("span");
        words.textContent = hit.snippet;
        const number = document.createElement("span");
        number.className = "k-entry-page";
        number.textContent = this.pageWords(hit.ref);
        b.append(words, number);
        const side = this.sideOf(hit.ref);
        b.setAttribute("aria-label", side ? t("{place}：{text}", { place: spokenSide(side), text: hit.snippet }) : hit.snippet);
        b.addEventListener("click", () => this.jump(spreadOfRef(this.spreads, hit.ref)));
        li.appendChild(b);
        results.appendChild(li);
      }
    };
    let timer = 0;
    field.addEventListener("input", () => {
      clearTimeout(timer);
      timer = window.setTimeout(run, 150);
    });
    field.addEventListener("keydown", (ev) => {
      if (ev.key === "Enter") {
        // The jump moves the focus to the search button: Enter must not press that one too.
        ev.preventDefault();
        run();
        (results.querySelector("button") as HTMLElement | null)?.click();
      }
    });
    panel.append(heading, field, status, results);
    field.focus();
  }

  // Thumbnails: a strip that draws only the spreads scrolled into view (a 1,000-page magazine
  // must not draw 1,000 pages to show eight of them).
  private thumbViews = new Map<number, { item: HTMLElement; views: PageView[] }>();

  private fillThumbs(): void {
    const panel = this.panels.get("thumbs")!.panel;
    const itemWidth = 150;
    if (!panel.childElementCount) {
      const strip = document.createElement("div");
      strip.className = "k-strip";
      strip.setAttribute("role", "list");
      const track = document.createElement("div");
      track.className = "k-track";
      track.style.width = `${this.spreads.length * itemWidth}px`;
      strip.appendChild(track);
      panel.appendChild(strip);
      strip.addEventListener("scroll", () => this.drawThumbs(strip, track, itemWidth), { passive: true });
      strip.addEventListener("wheel", (ev) => {
        strip.scrollLeft += ev.deltaY + ev.deltaX;
        ev.preventDefault();
        ev.stopPropagation();
      });
    }
    const strip = panel.querySelector(".k-strip") as HTMLElement;
    const track = panel.querySelector(".k-track") as HTMLElement;
    const visual = this.magazine.direction === "rtl" ? this.spreads.length - 1 - this.book.spread : this.book.spread;
    strip.scrollLeft = Math.max(0, visual * itemWidth - strip.clientWidth / 2 + itemWidth / 2);
    this.drawThumbs(strip, track, itemWidth);
    this.markThumb();
    (track.querySelector(".k-current") as HTMLElement | null)?.focus();
  }

  private markThumb(): void {
    for (const [reading, { item }] of this.thumbViews) {
      item.classList.toggle("k-current", reading === this.book.spread);
      item.setAttribute("aria-current", String(reading === this.book.spread));
    }
  }

  private drawThumbs(strip: HTMLElement, track: HTMLElement, itemWidth: number): void {
    const n = this.spreads.length;
    const rtl = this.magazine.direction === "rtl";
    const firstVisual = Math.max(0, Math.floor(strip.scrollLeft / itemWidth) - 2);
    const lastVisual = Math.min(n - 1, Math.ceil((strip.scrollLeft + strip.clientWidth) / itemWidth) + 2);
    const wanted = new Set<number>();
    for (let v = firstVisual; v <= lastVisual; v++) wanted.add(rtl ? n - 1 - v : v);
    for (const [reading, entry] of this.thumbViews) {
      if (wanted.has(reading)) continue;
      for (const view of entry.views) view.dispose();
      entry.item.remove();
      this.thumbViews.delete(reading);
    }
    const context: PageContext = {
      magazine: this.magazine,
      url: this.options.url,
      mode: "still",
      onButton: () => undefined,
      muted: () => true,
    };
    const height = 96;
    const pageW = Math.round((height * this.magazine.pageWidth) / this.magazine.pageHeight);
    for (const reading of wanted) {
      if (this.thumbViews.has(reading)) continue;
      const spread = this.spreads[reading];
      const v = rtl ? n - 1 - reading : reading;
      const item = document.createElement("button");
      item.type = "button";
      item.className = "k-thumb";
      item.setAttribute("role", "listitem");
      item.style.left = `${v * itemWidth}px`;
      item.setAttribute("aria-label", t("转到{place}", { place: spokenSpread(spread) }));
      const pages = document.createElement("div");
      pages.className = "k-thumb-pages";
      const views: PageView[] = [];
      // A lone cover lies on its own side of the spine, as in the book.
      pages.style.justifyContent = spread.sides.length === 1 ? (spread.sides[0].half === "right" ? "flex-end" : "flex-start") : "center";
      pages.style.width = `${pageW * 2}px`;
      for (const side of spread.sides) {
        const view = renderPage(pageOf(this.magazine, side.source), side.half, context);
        views.push(view);
        const frame = document.createElement("div");
        frame.className = "k-thumb-page";
        frame.style.width = `${pageW}px`;
        frame.style.height = `${height}px`;
        view.root.style.transform = `scale(${height / this.magazine.pageHeight})`;
        view.root.setAttribute("aria-hidden", "true");
        frame.appendChild(view.root);
        pages.appendChild(frame);
      }
      const caption = document.createElement("span");
      caption.className = "k-thumb-label";
      caption.textContent = spreadLabel(spread);
      item.append(pages, caption);
      item.addEventListener("click", () => this.jump(reading));
      track.appendChild(item);
      this.thumbViews.set(reading, { item, views });
    }
    this.markThumb();
  }
}
