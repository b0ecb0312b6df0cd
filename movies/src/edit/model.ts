// The editor's model: the description's own records (shared with the players), used as immutable
// values. A change makes new records along the changed path and shares the rest, so an undo step
// is one reference. Each page and element also carries a `key`, the editor's identity for it during
// this session; keys are never written (an element's written "id" may be missing or repeated in a
// description we did not write).

import { DEFAULT_PAGE_HEIGHT, DEFAULT_PAGE_WIDTH, newMagazine, newPage } from "../shared/description";
import { unpublishedName } from "../shared/resources";
import type { Magazine, Page, PageElement } from "../shared/description";
import { t } from "../shared/i18n";

export type PageRef = "coverPage" | "backCover" | number;

export type ElementRecord = PageElement & { readonly key: string };
export type PageRecord = Omit<Page, "elements"> & { readonly key: string; readonly elements: readonly ElementRecord[] };
export type Doc = Omit<Magazine, "cover" | "backCover" | "pages"> & {
  readonly cover: PageRecord;
  readonly pages: readonly PageRecord[];
  readonly backCover: PageRecord;
};

let counter = 0;
export function newKey(prefix: string): string {
  counter += 1;
  return `${prefix}${counter.toString(36)}`;
}

export function keyElement(e: PageElement): ElementRecord {
  return { ...e, key: newKey("e") };
}

/** An element as read for editing: a released video's name loses the "http://" of the release. */
function editable(e: PageElement): ElementRecord {
  const k = keyElement(e);
  return e.type === "video" && e.name.startsWith("http://") ? { ...k, name: unpublishedName(e.name) } : k;
}

export function keyPage(p: Page): PageRecord {
  return { ...p, key: newKey("p"), elements: p.elements.map(editable) };
}

/**
 * The editor's document for a description. A description without a cover or a back cover gets an
 * empty one (the editor always shows both; the maker's page list always has both).
 */
export function fromMagazine(m: Magazine): Doc {
  return {
    ...m,
    pageWidth: m.pageWidth > 0 ? m.pageWidth : DEFAULT_PAGE_WIDTH,
    pageHeight: m.pageHeight > 0 ? m.pageHeight : DEFAULT_PAGE_HEIGHT,
    cover: keyPage(m.cover ?? newPage("coverPage")),
    pages: m.pages.map(keyPage),
    backCover: keyPage(m.backCover ?? newPage("backCover")),
  };
}

/** The description's records for writing (keys are extra fields the writer does not read). */
export function toMagazine(d: Doc): Magazine {
  const page = (p: PageRecord): Page => ({ ...p, elements: p.elements.slice() as PageElement[] });
  return { ...d, cover: page(d.cover), pages: d.pages.map(page), backCover: page(d.backCover) } as Magazine;
}

export function emptyDoc(): Doc {
  return fromMagazine(newMagazine(0));
}

export function emptyPage(): PageRecord {
  return keyPage(newPage("page"));
}

export function getPage(d: Doc, ref: PageRef): PageRecord | undefined {
  if (ref === "coverPage") return d.cover;
  if (ref === "backCover") return d.backCover;
  return d.pages[ref];
}

export function setPage(d: Doc, ref: PageRef, page: PageRecord): Doc {
  if (ref === "coverPage") return { ...d, cover: page };
  if (ref === "backCover") return { ...d, backCover: page };
  if (ref < 0 || ref >= d.pages.length) return d;
  const pages = d.pages.slice();
  pages[ref] = page;
  return { ...d, pages };
}

export function updatePage(d: Doc, ref: PageRef, f: (p: PageRecord) => PageRecord): Doc {
  const page = getPage(d, ref);
  if (!page) return d;
  const next = f(page);
  return next === page ? d : setPage(d, ref, next);
}

/** Replaces the elements with the given keys by f(element); the others stay the same records. */
export function updateElements(d: Doc, ref: PageRef, keys: readonly string[], f: (e: ElementRecord) => ElementRecord): Doc {
  const wanted = new Set(keys);
  return updatePage(d, ref, (p) => {
    let changed = false;
    const elements = p.elements.map((e) => {
      if (!wanted.has(e.key)) return e;
      const n = f(e);
      if (n !== e) changed = true;
      return n;
    });
    return changed ? { ...p, elements } : p;
  });
}

export function findPage(d: Doc, key: string): PageRef | undefined {
  if (d.cover.key === key) return "coverPage";
  if (d.backCover.key === key) return "backCover";
  const i = d.pages.findIndex((p) => p.key === key);
  return i >= 0 ? i : undefined;
}

export function pageHasContent(p: PageRecord): boolean {
  return p.elements.length > 0 || p.leftBg !== "" || p.rightBg !== "" || p.musicBg !== "";
}

/** No pages, and nothing on the cover or the back cover: what New begins with. */
export function isEmptyDoc(d: Doc): boolean {
  return d.pages.length === 0 && !pageHasContent(d.cover) && !pageHasContent(d.backCover);
}

export function pageLabel(ref: PageRef): string {
  if (ref === "coverPage") return t("封面");
  if (ref === "backCover") return t("封底");
  return t("第 {n} 页", { n: ref + 1 });
}

/** The text the maker uses for a page in "currentPage". */
export function refText(ref: PageRef): string {
  return typeof ref === "number" ? String(ref) : ref;
}

/**
 * The pages shown together, as the players show them. The cover and the back cover stand alone
 * (the cover where a right-hand page stands, the back cover where a left-hand one stands); the
 * numbered pages pair up from the first. In a left-to-right magazine the even page is on the left;
 * in a right-to-left one it is on the right, and the covers swap sides.
 */
export function spreadOf(d: Doc, ref: PageRef): { left: PageRef | null; right: PageRef | null } {
  const rtl = d.direction === "rtl";
  if (ref === "coverPage") return rtl ? { left: "coverPage", right: null } : { left: null, right: "coverPage" };
  if (ref === "backCover") return rtl ? { left: null, right: "backCover" } : { left: "backCover", right: null };
  const first = ref - (ref % 2);
  const second = first + 1 < d.pages.length ? first + 1 : null;
  return rtl ? { left: second, right: first } : { left: first, right: second };
}

/** Whether the page stands on the left of its spread (its left background is the one shown). */
export function isLeftPage(d: Doc, ref: PageRef): boolean {
  return spreadOf(d, ref).left === ref;
}

/** The background picture shown for a page: the one for its side, else the other one. */
export function shownBackground(d: Doc, ref: PageRef): string {
  const p = getPage(d, ref);
  if (!p) return "";
  return isLeftPage(d, ref) ? p.leftBg || p.rightBg : p.rightBg || p.leftBg;
}

/** Every page in reading order, with its reference. */
export function allRefs(d: Doc): PageRef[] {
  return ["coverPage", ...d.pages.map((_, i) => i), "backCover"];
}
