// Finding the pages of a description by scanning its text, without parsing it: a page is then
// parsed only when it is shown, where a parser would build the whole document first (the larger
// part of opening a magazine of a thousand pages).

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

const SLASH = 0x2f;
const BANG = 0x21;
const QUESTION = 0x3f;

// The rest of a start tag after its name: a ">" inside a quoted value does not end it.
const TAG_REST = /(?:[^>"']|"[^"]*"|'[^']*')*>/y;
const NAME = /[^\s/>]+/y;

/**
 * Cuts the pages of the root's first "pages" group out of the text. Null when the text's tags
 * do not balance (a damaged or cut-off text): the caller reads it the ordinary way, which says
 * what is wrong. Inside the pages only the depth is followed; each page is checked when it is
 * parsed.
 */
export function slicePages(text: string): PageSlices | null {
  // The names of the open elements down to the pages' depth, and how deep the walk is.
  const names: string[] = [];
  let depth = 0;
  const cuts: Array<{ from: number; to: number; startTagEnd: number }> = [];
  let pagesGroups = 0;
  let inFirstPages = false;
  let pageFrom = -1;
  let pageStartTagEnd = 0;
  let i = 0;
  for (;;) {
    const lt = text.indexOf("<", i);
    if (lt < 0) break;
    const next = text.charCodeAt(lt + 1);
    if (next === BANG || next === QUESTION) {
      const end = text.startsWith("<!--", lt) ? "-->" : text.startsWith("<![CDATA[", lt) ? "]]>" : next === QUESTION ? "?>" : ">";
      const at = text.indexOf(end, lt + 2);
      if (at < 0) return null;
      i = at + end.length;
    } else if (next === SLASH) {
      const gt = text.indexOf(">", lt);
      if (gt < 0 || depth === 0) return null;
      depth--;
      if (depth < names.length) {
        if (names.pop() !== text.slice(lt + 2, gt).trim()) return null;
        if (pageFrom >= 0 && depth === 2) {
          cuts.push({ from: pageFrom, to: gt + 1, startTagEnd: pageStartTagEnd });
          pageFrom = -1;
        }
        if (inFirstPages && depth === 1) inFirstPages = false;
      }
      i = gt + 1;
    } else {
      NAME.lastIndex = lt + 1;
      const name = NAME.exec(text)?.[0];
      if (!name) return null;
      TAG_REST.lastIndex = lt + 1 + name.length;
      if (!TAG_REST.test(text)) return null;
      const gt = TAG_REST.lastIndex - 1;
      const empty = text.charCodeAt(gt - 1) === SLASH;
      if (depth === 1 && name === "pages" && ++pagesGroups === 1 && !empty) inFirstPages = true;
      if (inFirstPages && depth === 2 && name === "page") {
        if (empty) cuts.push({ from: lt, to: gt + 1, startTagEnd: gt + 1 - lt });
        else {
          pageFrom = lt;
          pageStartTagEnd = gt + 1 - lt;
        }
      }
      if (!empty) {
        if (depth < 3) names.push(name);
        depth++;
      }
      i = gt + 1;
    }
  }
  if (depth !== 0) return null;
  let head = "";
  let from = 0;
  const pages: PageSlice[] = [];
  for (const cut of cuts) {
    head += text.slice(from, cut.from);
    pages.push({ text: text.slice(cut.from, cut.to), startTagEnd: cut.startTagEnd });
    from = cut.to;
  }
  head += text.slice(from);
  return { head, pages };
}
