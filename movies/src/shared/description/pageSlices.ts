// A description's pages cut out of its text, without parsing it: a page is then parsed only when
// it is shown, where a parser would build the whole document first (the larger part of opening a
// magazine of a thousand pages).
import { pageSourceRanges } from "../pageSources";

/** A page of the first "pages" group, as written: its text and where its start tag ends. */
export interface PageSlice {
  readonly text: string;
  readonly startTagEnd: number;
}

/** The description without those pages, and the pages in order. */
export interface PageSlices {
  readonly head: string;
  readonly pages: readonly PageSlice[];
}

/**
 * Cuts the pages of the root's first "pages" group out of the text; null where they cannot be
 * cut (a declared document type, markup that does not end), for the caller to read it whole.
 * Nothing is checked here: the rest is parsed at once, each page when it is read.
 */
export function slicePages(text: string): PageSlices | null {
  const ranges = pageSourceRanges(text);
  if (!ranges) return null;
  let head = "";
  let from = 0;
  const pages: PageSlice[] = [];
  for (const range of ranges) {
    head += text.slice(from, range.from);
    pages.push({ text: text.slice(range.from, range.to), startTagEnd: range.startTagEnd });
    from = range.to;
  }
  head += text.slice(from);
  return { head, pages };
}
