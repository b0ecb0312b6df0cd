// One page alone, centred and scaled to the view: the cover for the cover picture (drawn still,
// every medium in its first frame), or the page being edited for its preview (played live).
import type { LazyMagazine, Page } from "../shared/description";
import type { Half } from "./spreads";
import { renderPage, type PageContext, type PageView } from "./pageView";
import { t } from "../shared/i18n";

export interface SinglePageOptions {
  url(location: string): string | null;
  mode: "live" | "still";
  onButton?: PageContext["onButton"];
}

/** The page a one-page description shows, and the side it lies on in a book. */
export function theOnePage(m: LazyMagazine): { page: Page; half: Half; label: string } | null {
  const rtl = m.direction === "rtl";
  if (m.cover) return { page: m.cover, half: rtl ? "left" : "right", label: t("封面") };
  const first = m.page(0);
  if (first) return { page: first, half: rtl ? "right" : "left", label: t("页面") };
  if (m.backCover) return { page: m.backCover, half: rtl ? "right" : "left", label: t("封底") };
  return null;
}

export class SinglePage {
  readonly root: HTMLElement;
  readonly view: PageView;
  private readonly frame: HTMLElement;

  constructor(
    private readonly magazine: LazyMagazine,
    chosen: { page: Page; half: Half; label: string },
    options: SinglePageOptions,
  ) {
    this.root = document.createElement("main");
    this.root.className = "k-single";
    this.root.setAttribute("aria-label", magazine.title ? t("{page}：{title}", { page: chosen.label, title: magazine.title }) : chosen.label);
    this.frame = document.createElement("div");
    this.frame.className = "k-single-page";
    this.view = renderPage(chosen.page, chosen.half, {
      magazine,
      url: options.url,
      mode: options.mode,
      onButton: options.onButton ?? (() => undefined),
      muted: () => false,
    });
    this.frame.appendChild(this.view.root);
    this.root.appendChild(this.frame);
    window.addEventListener("resize", () => this.fit());
  }

  mount(parent: HTMLElement, reducedMotion: boolean): void {
    parent.appendChild(this.root);
    this.fit();
    this.view.enter(reducedMotion);
  }

  private fit(): void {
    const margin = 12;
    const w = Math.max(50, this.root.clientWidth - 2 * margin);
    const h = Math.max(50, this.root.clientHeight - 2 * margin);
    const scale = Math.min(w / this.magazine.pageWidth, h / this.magazine.pageHeight);
    this.frame.style.width = `${Math.floor(this.magazine.pageWidth * scale)}px`;
    this.frame.style.height = `${Math.floor(this.magazine.pageHeight * scale)}px`;
    this.view.root.style.transform = `scale(${scale})`;
  }
}
