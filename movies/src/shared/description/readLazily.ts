// Reading a description for showing it, each page on first use.
import { parseXmlDeferring } from "../xml";
import type { DeferredElement } from "../xml";
import { migrateElement } from "../migrations";
import { readMagazineElement, readPage, unreadable } from "./read";
import type { Magazine, Page } from "./types";

/**
 * A description read for showing it: the magazine's settings, covers and contents are read at
 * once, each page of "pages" the first time it is asked for, so that opening a magazine of a
 * thousand pages costs about what opening one of ten does. Its `raw` root holds none of those
 * pages: it is for looking at, not for writing back (the editing movie reads with parseMagazine).
 */
export interface LazyMagazine extends Omit<Magazine, "pages"> {
  /** How many pages "pages" holds (the covers not counted). */
  readonly pageCount: number;
  /** The page at `index` (from 0), read on first use; undefined outside the magazine. */
  page(index: number): Page | undefined;
  /** The page's title, without reading the page. */
  pageTitle(index: number): string;
}

/** Page records a lazy magazine keeps; a page read longer ago is read again when asked for. */
export const KEPT_PAGE_RECORDS = 64;

/** Reads a description text as parseMagazine does, leaving each page to be read on first use. */
export function parseMagazineLazily(text: string, kept = KEPT_PAGE_RECORDS): LazyMagazine {
  // The pages of the first "pages" group (the only one read, as for parseMagazine) are left unread.
  let groups = 0;
  const picks = (path: readonly string[]) => {
    if (path.length === 2 && path[1] === "pages") groups += 1;
    return groups === 1 && path.length === 3 && path[1] === "pages" && path[2] === "page";
  };
  let parsed;
  try {
    parsed = parseXmlDeferring(text, { depth: 3, picks });
  } catch (e) {
    throw unreadable(e);
  }
  const { pages: _none, ...head } = readMagazineElement(parsed.doc.root);
  const nodes: DeferredElement[] = parsed.deferred;
  const records = new Map<number, Page>();
  return {
    ...head,
    prolog: parsed.doc.prolog,
    epilog: parsed.doc.epilog,
    pageCount: nodes.length,
    page(index) {
      const node = Number.isInteger(index) ? nodes[index] : undefined;
      if (!node) return undefined;
      let page = records.get(index);
      if (page) {
        // Most recently used last: the oldest record is the first to go.
        records.delete(index);
      } else {
        const el = node.read();
        migrateElement(el, head.readVersion);
        page = readPage(el, "page");
      }
      records.set(index, page);
      if (records.size > kept) records.delete(records.keys().next().value as number);
      return page;
    },
    pageTitle: (index) => (Number.isInteger(index) ? (nodes[index]?.attr("title") ?? "") : ""),
  };
}
