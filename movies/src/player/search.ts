// Searching the magazine's words: every text the reader can see (text elements, texts of page
// templates, button labels, page titles, table-of-contents titles) indexed by page, so a search
// finds pages that are not loaded. Matching ignores case and full-width/half-width differences.
import type { LazyMagazine, Page } from "../shared/description";
import { SlotKind } from "../shared/templet";

export interface SearchablePage {
  /** "coverPage", "backCover" or the page index, as the description refers to pages. */
  ref: string;
  text: string;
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

export function search(pages: SearchablePage[], query: string, limit = 100): SearchHit[] {
  const needle = fold(query.trim());
  if (needle === "") return [];
  const hits: SearchHit[] = [];
  for (const p of pages) {
    const folded = fold(p.text);
    const at = folded.indexOf(needle);
    if (at < 0) continue;
    // The snippet shows the page's own words; folding rarely changes the length, and when it does
    // the folded text (which reads the same) is cut instead.
    const source = folded.length === p.text.length ? p.text : folded;
    const start = Math.max(0, at - 20);
    const end = Math.min(source.length, at + needle.length + 40);
    const snippet = (start > 0 ? "…" : "") + source.slice(start, end).replace(/\s+/g, " ").trim() + (end < source.length ? "…" : "");
    hits.push({ ref: p.ref, snippet });
    if (hits.length >= limit) break;
  }
  return hits;
}
