// The names a magazine's pages go by, the same in the maker and in every reader: the cover, the
// pages numbered 1 to N, the back cover. An author who writes "see page 3" means the maker's page 3.
// The description keeps them in Chinese; a reader sees them in the reader's language.
import { t } from "./i18n";

export const COVER_NAME = "封面";
export const BACK_NAME = "封底";

/** A numbered page's name where the maker writes one into the description (stored: never translated). */
export const pageNumberName = (n: number): string => `第 ${n} 页`;

/** The cover's and the back cover's names as a reader sees them. */
export const shownCoverName = (): string => t("封面");
export const shownBackName = (): string => t("封底");

/**
 * A text as a reader sees it: a page name the maker wrote into the description ("封面", "封底",
 * "第 3 页") in the reader's language, any other text as it is.
 */
export function shownPageName(stored: string): string {
  if (stored === COVER_NAME) return shownCoverName();
  if (stored === BACK_NAME) return shownBackName();
  const numbered = /^第 (\d+) 页$/.exec(stored);
  return numbered ? t("第 {n} 页", { n: Number(numbered[1]) }) : stored;
}

export type PageName = { kind: "cover" } | { kind: "back" } | { kind: "page"; number: number };

const typedForm = (name: string): string => name.normalize("NFKC").trim().toLowerCase();

/**
 * What a reader typed into a page field: "封面" or "cover", "封底" or "back", the names shown in the
 * reader's language, or a page number (full-width digits too); null when it names no page.
 */
export function parsePageName(typed: string): PageName | null {
  const text = typedForm(typed);
  if (text === COVER_NAME || text === "cover" || text === typedForm(shownCoverName())) return { kind: "cover" };
  if (text === BACK_NAME || text === "back" || text === "back cover" || text === typedForm(shownBackName())) return { kind: "back" };
  if (!/^\d+$/.test(text)) return null;
  const number = Number(text);
  return number >= 1 ? { kind: "page", number } : null;
}
