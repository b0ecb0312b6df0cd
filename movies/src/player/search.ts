// Searching the magazine's words: every text the reader can see (text elements, texts of page
// templates, button labels, page titles, table-of-contents titles) indexed by page, so a search
// finds pages that are not loaded. Matching ignores case and full-width/half-width differences.
import type { LazyMagazine, Page } from "../shared/description";
import { SlotKind } from "../shared/templet";

export interface SearchablePage {
  /** "coverPage", "backCover" or the page index, as the description refers to pages. */
  ref: string;
  text: string;
  /** The text folded, made at the first search. */
  folded?: string;
}

export interface SearchHit {
  ref: string;
  /** A short piece of the text around the first match. */
  snippet: string;
}

function pageText(page: Page): string {
  const parts: string[] = [page.title];
  for (const e of page.elements) {
    if (e.type === "text" || e.type === "button") parts.push(e.text.content);
    if (e.type === "pageTemplet" && e.template) {
      for (const s of e.template.slots) if (s.isUse && s.kind === SlotKind.text) parts.push(s.text.text);
    }
  }
  return parts.filter((p) => p.trim() !== "").join("\n");
}

export function searchablePages(m: LazyMagazine): SearchablePage[] {
  const out: SearchablePage[] = [];
  if (m.cover) out.push({ ref: "coverPage", text: pageText(m.cover) });
  // Each page is read in turn; the index keeps only its words, not the page records.
  for (let i = 0; i < m.pageCount; i++) out.push({ ref: String(i), text: pageText(m.page(i)!) });
  if (m.backCover) out.push({ ref: "backCover", text: pageText(m.backCover) });
  return out;
}

/** Folds case and width (ＡＢＣ -> abc) so that a reader's typing finds the page's text. */
export function fold(text: string): string {
  return text.normalize("NFKC").toLowerCase();
}

// A letter with the marks that follow it folds as one, so "é" finds "e\u0301".
const CLUSTER = /\P{M}\p{M}*|\p{M}+/gsu;

/** The folded text, and for each of its code units where it came from in the text. */
function foldWithPlaces(text: string): { folded: string; from: number[] } {
  let folded = "";
  const from: number[] = [];
  for (const m of text.matchAll(CLUSTER)) {
    const f = fold(m[0]);
    folded += f;
    for (let i = 0; i < f.length; i++) from.push(m.index);
  }
  from.push(text.length);
  return { folded, from };
}

/** Where the query is found in the text (start, end in the text's own letters), each match once. */
export function foundRanges(text: string, query: string): Array<[number, number]> {
  const needle = fold(query.trim());
  if (needle === "") return [];
  const { folded, from } = foldWithPlaces(text);
  const ranges: Array<[number, number]> = [];
  for (let at = folded.indexOf(needle); at >= 0; at = folded.indexOf(needle, at + needle.length)) {
    // The end is where the cluster after the match begins.
    let end = at + needle.length;
    while (end < folded.length && from[end] === from[end - 1]) end++;
    ranges.push([from[at], from[end]]);
  }
  return ranges;
}

// Letters of scripts that write words without spaces stand each for a word of their own.
const WORD_LETTER = /[\p{L}\p{N}\p{M}_'’-]/u;
const UNSPACED = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u;
const inWord = (c: string | undefined) => c !== undefined && WORD_LETTER.test(c) && !UNSPACED.test(c);
const isLetter = (c: string | undefined) => c !== undefined && (WORD_LETTER.test(c) || UNSPACED.test(c));
// Where a word begins (a letter that does not go on from the one before) and where one ends.
const wordStart = (text: string, at: number) => at <= 0 || (isLetter(text[at]) && !(inWord(text[at - 1]) && inWord(text[at])));
const wordEnd = (text: string, at: number) => at >= text.length || (isLetter(text[at - 1]) && !(inWord(text[at - 1]) && inWord(text[at])));

// The snippet's words around the match, and at most how far a cut moves to reach a word's edge.
const BEFORE = 30;
const AFTER = 50;
const REACH = 24;

/** A short piece of the text around [start, end) that begins and ends at a word's edge. */
export function snippetAround(text: string, start: number, end: number): string {
  let from = Math.max(0, start - BEFORE);
  let cut = from;
  while (cut < start && !wordStart(text, cut)) cut++;
  if (wordStart(text, cut)) from = cut;
  else {
    // The match begins inside a word: the snippet begins with that word, unless it is very long.
    cut = start;
    while (cut > 0 && start - cut < REACH && !wordStart(text, cut)) cut--;
    from = wordStart(text, cut) ? cut : start;
  }
  let to = Math.min(text.length, end + AFTER);
  cut = to;
  while (cut > end && !wordEnd(text, cut)) cut--;
  if (wordEnd(text, cut) && cut > end) to = cut;
  else {
    cut = end;
    while (cut < text.length && cut - end < REACH && !wordEnd(text, cut)) cut++;
    to = wordEnd(text, cut) ? cut : end;
  }
  const words = text.slice(from, to).replace(/\s+/g, " ").trim();
  return (from > 0 ? "…" : "") + words + (to < text.length ? "…" : "");
}

/** Every page the query is found on, in reading order. */
export function search(pages: SearchablePage[], query: string): SearchHit[] {
  const needle = fold(query.trim());
  if (needle === "") return [];
  const hits: SearchHit[] = [];
  for (const p of pages) {
    p.folded ??= fold(p.text);
    // The folded text finds the pages at once; only a page found is looked at letter by letter.
    if (!p.folded.includes(needle)) continue;
    const [first] = foundRanges(p.text, query);
    hits.push({ ref: p.ref, snippet: first ? snippetAround(p.text, first[0], first[1]) : snippetAround(p.text, 0, 0) });
  }
  return hits;
}
