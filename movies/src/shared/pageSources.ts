// The pages of a description as their text was written: each "page" of the root's first "pages"
// group, cut out of the text it was read from. The editing movie writes a page it was not asked to
// change back as it came, which keeps the author's text to the character and costs no writing.

/**
 * The text of every page of the root's first "pages" group, in order, from `<page` to the end of
 * its closing tag. `text` must be a well-formed document (already read by the parser). Undefined
 * when the text declares a document type: what it defines would not travel with a page's text.
 */
export function pageSourceTexts(text: string): string[] | undefined {
  const out: string[] = [];
  const open: string[] = [];
  let seenPages = false;
  let inPages = false;
  let pageStart = -1;
  let i = 0;
  for (;;) {
    i = text.indexOf("<", i);
    if (i < 0) return out;
    if (text.startsWith("<!--", i)) {
      i = after(text, "-->", i + 4);
    } else if (text.startsWith("<![CDATA[", i)) {
      i = after(text, "]]>", i + 9);
    } else if (text.startsWith("<?", i)) {
      i = after(text, "?>", i + 2);
    } else if (text.startsWith("<!", i)) {
      return undefined;
    } else if (text.startsWith("</", i)) {
      const end = after(text, ">", i + 2);
      if (end < 0) return undefined;
      const name = open.pop();
      if (inPages && open.length === 2 && name === "page" && pageStart >= 0) {
        out.push(text.slice(pageStart, end));
        pageStart = -1;
      } else if (inPages && open.length === 1 && name === "pages") {
        return out;
      }
      i = end;
      continue;
    } else {
      const end = tagEnd(text, i + 1);
      if (end < 0) return undefined;
      const name = /^[^\s/>]+/.exec(text.slice(i + 1, i + 200))?.[0] ?? "";
      const empty = text[end - 2] === "/";
      if (open.length === 1 && name === "pages" && !seenPages) {
        seenPages = true;
        if (empty) return out;
        inPages = true;
      } else if (inPages && open.length === 2 && name === "page") {
        if (empty) out.push(text.slice(i, end));
        else pageStart = i;
      }
      if (!empty) open.push(name);
      i = end;
      continue;
    }
    if (i < 0) return undefined;
  }
}

// The index just after the next `mark` from `from`, or -1.
function after(text: string, mark: string, from: number): number {
  const at = text.indexOf(mark, from);
  return at < 0 ? -1 : at + mark.length;
}

// The index just after the ">" ending a start tag, skipping quoted attribute values; -1 if none.
function tagEnd(text: string, from: number): number {
  for (let k = from; k < text.length; k++) {
    const c = text[k];
    if (c === ">") return k + 1;
    if (c === '"' || c === "'") {
      k = text.indexOf(c, k + 1);
      if (k < 0) return -1;
    }
  }
  return -1;
}
