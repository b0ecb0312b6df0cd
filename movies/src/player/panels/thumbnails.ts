// Thumbnails: a strip that draws only the spreads scrolled into view (a 1,000-page magazine must
// not draw 1,000 pages to show eight of them). One page at a time (a phone), each is a page alone.
import { run, type ReaderContext } from "../action";
import { goToSpread } from "../actions/goToSpread";
import { pageOf } from "../music";
import { renderPage, type PageContext, type PageView } from "../pageView";
import { spokenSpread, spreadLabel } from "../spreads";
import { t } from "../../shared/i18n";

const ITEM_WIDTH = 150;
const THUMB_HEIGHT = 96;
// The room around a lone page's thumbnail.
const SINGLE_MARGIN = 16;

export class Thumbnails {
  private readonly drawn = new Map<number, { item: HTMLElement; button: HTMLElement; views: PageView[] }>();

  constructor(
    private readonly ctx: ReaderContext,
    private readonly url: (location: string) => string | null,
    private readonly lang?: string,
    private readonly single = false,
  ) {}

  /** The width of one spread's place in the strip. */
  private get itemWidth(): number {
    const { pageWidth, pageHeight } = this.ctx.magazine;
    return this.single ? Math.round((THUMB_HEIGHT * pageWidth) / pageHeight) + SINGLE_MARGIN : ITEM_WIDTH;
  }

  fill(panel: HTMLElement): void {
    const { ctx } = this;
    if (!panel.childElementCount) {
      const strip = document.createElement("div");
      strip.className = "k-strip";
      const track = document.createElement("div");
      track.className = "k-track";
      track.setAttribute("role", "list");
      track.style.width = `${ctx.spreads.length * this.itemWidth}px`;
      strip.appendChild(track);
      panel.appendChild(strip);
      strip.addEventListener("scroll", () => this.draw(strip, track), { passive: true });
      strip.addEventListener("wheel", (ev) => {
        strip.scrollLeft += ev.deltaY + ev.deltaX;
        ev.preventDefault();
        ev.stopPropagation();
      });
    }
    const strip = panel.querySelector(".k-strip") as HTMLElement;
    const track = panel.querySelector(".k-track") as HTMLElement;
    const visual = ctx.magazine.direction === "rtl" ? ctx.spreads.length - 1 - ctx.book.spread : ctx.book.spread;
    strip.scrollLeft = Math.max(0, visual * this.itemWidth - strip.clientWidth / 2 + this.itemWidth / 2);
    this.draw(strip, track);
    this.markCurrent();
    (track.querySelector(".k-current .k-thumb") as HTMLElement | null)?.focus();
  }

  /** Marks the spread being read. */
  markCurrent(): void {
    for (const [reading, { item, button }] of this.drawn) {
      item.classList.toggle("k-current", reading === this.ctx.book.spread);
      button.setAttribute("aria-current", String(reading === this.ctx.book.spread));
    }
  }

  private draw(strip: HTMLElement, track: HTMLElement): void {
    const { magazine, spreads } = this.ctx;
    const n = spreads.length;
    const rtl = magazine.direction === "rtl";
    const itemWidth = this.itemWidth;
    const firstVisual = Math.max(0, Math.floor(strip.scrollLeft / itemWidth) - 2);
    const lastVisual = Math.min(n - 1, Math.ceil((strip.scrollLeft + strip.clientWidth) / itemWidth) + 2);
    const wanted = new Set<number>();
    for (let v = firstVisual; v <= lastVisual; v++) wanted.add(rtl ? n - 1 - v : v);
    for (const [reading, entry] of this.drawn) {
      if (wanted.has(reading)) continue;
      for (const view of entry.views) view.dispose();
      entry.item.remove();
      this.drawn.delete(reading);
    }
    const context: PageContext = {
      magazine,
      url: this.url,
      mode: "still",
      lang: this.lang,
      onButton: () => undefined,
      muted: () => true,
    };
    const pageW = Math.round((THUMB_HEIGHT * magazine.pageWidth) / magazine.pageHeight);
    for (const reading of wanted) {
      if (this.drawn.has(reading)) continue;
      const spread = spreads[reading];
      const v = rtl ? n - 1 - reading : reading;
      const item = document.createElement("div");
      item.className = "k-thumb-item";
      item.setAttribute("role", "listitem");
      item.style.left = `${v * itemWidth}px`;
      item.style.width = `${itemWidth - 4}px`;
      const button = document.createElement("button");
      button.type = "button";
      button.className = "k-thumb";
      // The button lies over the pictures of its pages and holds only their names: what it shows
      // is what it is called, and the pages' own texts and buttons are no part of it.
      const label = spreadLabel(spread);
      const spoken = spokenSpread(spread);
      button.setAttribute("aria-label", label === spoken ? label : t("{text}：{action}", { text: label, action: spoken }));
      const pages = document.createElement("div");
      pages.className = "k-thumb-pages";
      const views: PageView[] = [];
      // A lone cover lies on its own side of the spine, as in the book.
      pages.style.justifyContent = spread.sides.length === 1 ? (spread.sides[0].half === "right" ? "flex-end" : "flex-start") : "center";
      pages.style.width = `${pageW * (this.single ? 1 : 2)}px`;
      for (const side of spread.sides) {
        const view = renderPage(pageOf(magazine, side.source), side.half, context);
        views.push(view);
        const frame = document.createElement("div");
        frame.className = "k-thumb-page";
        frame.style.width = `${pageW}px`;
        frame.style.height = `${THUMB_HEIGHT}px`;
        view.root.style.transform = `scale(${THUMB_HEIGHT / magazine.pageHeight})`;
        // A picture of the page: its texts and buttons are no part of the button that shows it.
        view.root.setAttribute("aria-hidden", "true");
        view.root.inert = true;
        frame.appendChild(view.root);
        pages.appendChild(frame);
      }
      const caption = document.createElement("span");
      caption.className = "k-thumb-label";
      caption.textContent = label;
      button.append(caption);
      button.addEventListener("click", () => run(this.ctx, goToSpread, reading));
      item.append(pages, button);
      track.appendChild(item);
      this.drawn.set(reading, { item, button, views });
    }
    this.markCurrent();
  }
}
