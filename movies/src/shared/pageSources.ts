// The pages of a description as their text was written: each "page" of the root's first "pages"
// group, cut out of the text it was read from. The editing movie writes a page it was not asked to
// change back as it came, which keeps the author's text to the character and costs no writing.

/** Where a page's text lies: from `<page` to the end of its closing tag, and where its start tag ends. */
export interface PageRange {
  readonly from: number;
  readonly to: number;
  readonly startTagEnd: number;
}

const SLASH = 0x2f;
const BANG = 0x21;
const QUESTION = 0x3f;
// A start tag's name (up to XML's own white space), and the rest of the tag after it: a ">" inside a
// quoted value does not end it.
const NAME = /[^ \t\n\r/>]+/y;
const TAG_REST = /(?:[^>"']|"[^"]*"|'[^']*')*>/y;

/**
 * Where every page of the root's first "pages" group lies in `text`, in order. The text is not
 * checked: a page cut short or a tag left open is for the parser to find. Undefined when the text
 * declares a document type (what it defines would not travel with a page's text) or when a tag
 * or markup does not end.
 */
export function pageSourceRanges(text: string): PageRange[] | undefined {
  const out: PageRange[] = [];
  // How deep the walk is, and the names of the open elements down to the pages' depth.
  let depth = 0;
  const names: string[] = [];
  let inPages = false;
  let pageFrom = -1;
  let pageStartTagEnd = 0;
  let i = 0;
  for (;;) {
    const lt = text.indexOf("<", i);
    if (lt < 0) return out;
    const next = text.charCodeAt(lt + 1);
    if (next === BANG || next === QUESTION) {
      const end = text.startsWith("<!--", lt) ? "-->" : text.startsWith("<![CDATA[", lt) ? "]]>" : next === QUESTION ? "?>" : null;
      if (!end) return undefined;
      const at = text.indexOf(end, lt + 2);
      if (at < 0) return undefined;
      i = at + end.length;
    } else if (next === SLASH) {
      const gt = text.indexOf(">", lt);
      if (gt < 0) return undefined;
      depth = Math.max(0, depth - 1);
      const name = depth < names.length ? names.pop() : undefined;
      if (inPages && depth === 2 && name === "page" && pageFrom >= 0) {
        out.push({ from: pageFrom, to: gt + 1, startTagEnd: pageStartTagEnd });
        pageFrom = -1;
      } else if (inPages && depth === 1 && name === "pages") {
        return out;
      }
      i = gt + 1;
    } else {
      NAME.lastIndex = lt + 1;
      const name = NAME.exec(text)?.[0] ?? "";
      TAG_REST.lastIndex = lt + 1 + name.length;
      if (!TAG_REST.test(text)) return undefined;
      const end = TAG_REST.lastIndex;
      const empty = text.charCodeAt(end - 2) === SLASH;
      if (depth === 1 && name === "pages" && !inPages) {
        if (empty) return out;
        inPages = true;
      } else if (inPages && depth === 2 && name === "page") {
        if (empty) out.push({ from: lt, to: end, startTagEnd: end - lt });
        else {
          pageFrom = lt;
          pageStartTagEnd = end - lt;
        }
      }
      if (!empty) {
        if (depth < 3) names.push(name);
        depth++;
      }
      i = end;
    }
  }
}

/**
 * The text of every page of the root's first "pages" group, in order, from `<page` to the end of
 * its closing tag. `text` must be a well-formed document (already read by the parser). Undefined
 * when the text declares a document type: what it defines would not travel with a page's text.
 */
export function pageSourceTexts(text: string): string[] | undefined {
  return pageSourceRanges(text)?.map((r) => text.slice(r.from, r.to));
}
