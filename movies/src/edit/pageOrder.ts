// Pages put in another order: inserted, moved or removed. A reference to a numbered page (a
// button's jump, an entry of the table of contents) follows the page it named; a reference to a
// page that is gone is left as it was written.

import type { CatalogueEntry } from "../shared/description";
import type { Doc, ElementRecord, PageRecord } from "./model";

/** The references of `ref` after the pages moved: `map` gives a page's new index, or null when it is gone. */
export function remapRef(ref: string, map: (old: number) => number | null): string {
  const m = /^\s*(\d+)\s*$/.exec(ref);
  if (!m) return ref;
  const old = Number(m[1]);
  const to = map(old);
  return to === null || to === old ? ref : String(to);
}

/**
 * The magazine with `pages` in place of its numbered pages (the same records in another order,
 * some left out, some new). Buttons and table-of-contents entries are renumbered to follow their
 * pages; records that do not change stay the same.
 */
export function withPages(d: Doc, pages: readonly PageRecord[]): Doc {
  const at = new Map(pages.map((p, i) => [p.key, i]));
  const newIndex = d.pages.map((p) => at.get(p.key) ?? null);
  const map = (old: number): number | null => (old < newIndex.length ? newIndex[old]! : null);
  const fixElement = (e: ElementRecord): ElementRecord => {
    if (e.type !== "button") return e;
    const page = remapRef(e.button.page, map);
    return page === e.button.page ? e : { ...e, button: { ...e.button, page } };
  };
  const fixPage = (p: PageRecord): PageRecord => {
    const elements = p.elements.map(fixElement);
    return elements.every((e, i) => e === p.elements[i]) ? p : { ...p, elements };
  };
  const catalogue = d.catalogue.map((c): CatalogueEntry => {
    const page = remapRef(c.page, map);
    return page === c.page ? c : { ...c, page };
  });
  return {
    ...d,
    cover: fixPage(d.cover),
    pages: pages.map(fixPage),
    backCover: fixPage(d.backCover),
    catalogue: catalogue.every((c, i) => c === d.catalogue[i]) ? d.catalogue : catalogue,
  };
}

export function insertPageAt(d: Doc, at: number, page: PageRecord): Doc {
  const pages = d.pages.slice();
  pages.splice(Math.max(0, Math.min(at, pages.length)), 0, page);
  return withPages(d, pages);
}

/** Moves the page at `from` so that it stands at `to` (both indexes of the numbered pages). */
export function movePageTo(d: Doc, from: number, to: number): Doc {
  if (from < 0 || from >= d.pages.length) return d;
  const target = Math.max(0, Math.min(to, d.pages.length - 1));
  if (target === from) return d;
  const pages = d.pages.slice();
  const [moved] = pages.splice(from, 1);
  pages.splice(target, 0, moved!);
  return withPages(d, pages);
}

export function removePageAt(d: Doc, index: number): Doc {
  if (index < 0 || index >= d.pages.length) return d;
  return withPages(
    d,
    d.pages.filter((_, i) => i !== index),
  );
}
