// The names a magazine's pages go by, the same in the maker and in every reader: the cover, the
// pages numbered 1 to N, the back cover. An author who writes "see page 3" means the maker's page 3.

export const COVER_NAME = "封面";
export const BACK_NAME = "封底";

/** A numbered page's name where the maker writes one into the description (stored: never translated). */
export const pageNumberName = (n: number): string => `第 ${n} 页`;

export type PageName = { kind: "cover" } | { kind: "back" } | { kind: "page"; number: number };

/**
 * What a reader typed into a page field: "封面" or "cover", "封底" or "back", or a page number
 * (full-width digits too); null when it names no page.
 */
export function parsePageName(typed: string): PageName | null {
  const text = typed.normalize("NFKC").trim().toLowerCase();
  if (text === COVER_NAME || text === "cover") return { kind: "cover" };
  if (text === BACK_NAME || text === "back" || text === "back cover") return { kind: "back" };
  if (!/^\d+$/.test(text)) return null;
  const number = Number(text);
  return number >= 1 ? { kind: "page", number } : null;
}
