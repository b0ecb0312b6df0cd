// Reading a description for showing it, each page on first use.
import { DescriptionAttribute, DescriptionElement } from "@generated/protocol";
import { parseXml, parseXmlDeferring } from "../xml";
import type { DeferredElement, XmlDocument, XmlElement } from "../xml";
import { migrateElement } from "../migrations";
import { readMagazineElement, readPage, unreadable } from "./read";
import type { Magazine, Page } from "./types";
import { pageSourceRanges } from "../pageSources";
import { slicePages, type PageSlice } from "./pageSlices";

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
  /**
   * Where some pages come later (a web page carries only the first ones with its cover): fetches
   * them, once, and resolves when every page can be read, with whether any page was asked for
   * before it came (it read as an empty page, and whoever showed it shows it again).
   */
  allPages?(): Promise<boolean>;
}

/** Page records a lazy magazine keeps; a page read longer ago is read again when asked for. */
export const KEPT_PAGE_RECORDS = 64;

// The text read with the pages of the first "pages" group (the only one read, as for
// parseMagazine) left unread.
function parseLeavingPages(text: string): { doc: XmlDocument; deferred: DeferredElement[] } {
  let groups = 0;
  const picks = (path: readonly string[]) => {
    if (path.length === 2 && path[1] === DescriptionElement.pages) groups += 1;
    return groups === 1 && path.length === 3 && path[1] === DescriptionElement.pages && path[2] === DescriptionElement.page;
  };
  try {
    return parseXmlDeferring(text, { depth: 3, picks });
  } catch (e) {
    throw unreadable(e);
  }
}

/** Reads a description text as parseMagazine does, leaving each page to be read on first use. */
export function parseMagazineLazily(text: string, kept = KEPT_PAGE_RECORDS): LazyMagazine {
  const parsed = parseLeavingPages(text);
  return lazily(parsed.doc, parsed.deferred, kept);
}

function parsedElement(text: string): XmlElement {
  try {
    return parseXml(text).root;
  } catch (e) {
    throw unreadable(e);
  }
}

// A page cut out of the text, parsed when it is read; its attributes from its start tag alone.
function slicedPage(slice: PageSlice): DeferredElement {
  let startTag: XmlElement | undefined;
  return {
    name: DescriptionElement.page,
    attr(name) {
      if (!startTag) {
        const tag = slice.text.slice(0, slice.startTagEnd);
        startTag = parsedElement(tag.endsWith("/>") ? tag : tag.slice(0, -1) + "/>");
      }
      return startTag.attributes.find((a) => a.name === name)?.value;
    },
    read: () => parsedElement(slice.text),
  };
}

/**
 * The same, parsing no page before it is shown: the pages are cut out of the text and the rest is
 * parsed at once (a text whose pages cannot be cut is read whole). A damaged page is refused when
 * it is read, not when the text is opened.
 */
export function parseMagazineLazilyByPage(text: string, kept = KEPT_PAGE_RECORDS): LazyMagazine {
  const sliced = slicePages(text);
  if (!sliced) return parseMagazineLazily(text, kept);
  const parsed = parseLeavingPages(sliced.head);
  return lazily(parsed.doc, sliced.pages.map(slicedPage), kept);
}

/**
 * The magazine of a text that holds its first pages only, `total` pages in all: the others are
 * the page texts `fetchRest` gives, in order, fetched when `allPages` is first called. Until they
 * come they read as empty pages.
 */
export function parseMagazineWithPagesToCome(text: string, total: number, fetchRest: () => Promise<string>, kept = KEPT_PAGE_RECORDS): LazyMagazine {
  const sliced = slicePages(text);
  if (!sliced) return parseMagazineLazily(text, kept);
  const parsed = parseLeavingPages(sliced.head);
  const nodes = sliced.pages.map(slicedPage);
  const first = nodes.length;
  let askedEarly = false;
  const notYet: DeferredElement = {
    name: DescriptionElement.page,
    attr: () => undefined,
    read: () => {
      askedEarly = true;
      return { kind: "element", name: DescriptionElement.page, attributes: [], children: [] };
    },
  };
  while (nodes.length < total) nodes.push(notYet);
  const records = new Map<number, Page>();
  let coming: Promise<boolean> | undefined;
  return {
    ...lazily(parsed.doc, nodes, kept, records),
    allPages: () =>
      (coming ??= fetchRest().then((rest) => {
        // The page texts stand as a "pages" group of their own for the cutting.
        const wrapped = `<m><pages>${rest}</pages></m>`;
        const ranges = pageSourceRanges(wrapped) ?? [];
        ranges.forEach((r, k) => {
          if (first + k < nodes.length) nodes[first + k] = slicedPage({ text: wrapped.slice(r.from, r.to), startTagEnd: r.startTagEnd });
        });
        records.clear();
        return askedEarly;
      })),
  };
}

function lazily(doc: XmlDocument, nodes: DeferredElement[], kept: number, records = new Map<number, Page>()): LazyMagazine {
  const { pages: _none, ...head } = readMagazineElement(doc.root);
  return {
    ...head,
    prolog: doc.prolog,
    epilog: doc.epilog,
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
        page = readPage(el, DescriptionElement.page);
      }
      records.set(index, page);
      if (records.size > kept) records.delete(records.keys().next().value as number);
      return page;
    },
    pageTitle: (index) => (Number.isInteger(index) ? (nodes[index]?.attr(DescriptionAttribute.title) ?? "") : ""),
  };
}
