// The page in the web address: "#p=5" is the author's page 5 (the number the maker shows),
// "#p=cover" and "#p=back" the covers. Only this module knows how an address names a spread.
import { spreadOfPage, type ReadingSpread } from "./spreads";

/** The reading index of the spread an address names, or null when it names none of this book. */
export function spreadForAddress(spreads: ReadingSpread[], hash: string): number | null {
  const match = /^#?p=([^&]*)/.exec(hash.trim());
  if (!match) return null;
  let name: string;
  try {
    name = decodeURIComponent(match[1]);
  } catch {
    return null; // a broken escape names nothing
  }
  // The address names a page as the reader's page field does: the maker's numbers and names.
  return spreadOfPage(spreads, name);
}

/** The address of a spread: its cover, its back cover, or the author's number of its first page. */
export function addressForSpread(spreads: ReadingSpread[], reading: number): string {
  const sources = spreads[reading]?.sides.map((s) => s.source) ?? [];
  if (sources.some((s) => s.kind === "cover")) return "#p=cover";
  if (sources.some((s) => s.kind === "back")) return "#p=back";
  const pages = (spreads[reading]?.sides ?? []).flatMap((s) => (s.number !== null ? [s.number] : []));
  return pages.length > 0 ? `#p=${Math.min(...pages)}` : "";
}

/** What a page change tells the embedding site: the address's page and the author's numbers shown. */
export interface PageChange {
  page: string;
  pages: Array<number | "cover" | "back">;
  spread: number;
}

export function pageChange(spreads: ReadingSpread[], reading: number): PageChange {
  const pages: PageChange["pages"] = [];
  for (const side of spreads[reading]?.sides ?? []) {
    if (side.source.kind === "cover") pages.push("cover");
    else if (side.source.kind === "back") pages.push("back");
    else if (side.number !== null) pages.push(side.number);
  }
  const sorted = pages.slice().sort((a, b) => (typeof a === "number" && typeof b === "number" ? a - b : 0));
  return { page: addressForSpread(spreads, reading).replace(/^#p=/, ""), pages: sorted, spread: reading };
}
