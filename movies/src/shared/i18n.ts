// The movies' words. The Chinese text in the source is the message itself; other languages come
// from the catalogue the build reads out of po/*.po and lays into each movie (KOVI_CATALOGUE).
// Placeholders are named in braces: t("第 {n} 页", { n: 3 }). Words that are written into data as
// they are (our page templates' titles and slot names) are marked with N_() and shown with t().

export type Language = "zh" | "en";

/** English entries: msgid to msgstr, or to [singular, plural] for texts counted with nt(). */
export type Catalogue = Record<string, string | string[]>;

const builtIn: Catalogue = typeof KOVI_CATALOGUE === "object" && KOVI_CATALOGUE ? KOVI_CATALOGUE : {};

/**
 * The language a reader is addressed in, from a language tag (navigator.language: the desktop's
 * LANG/LANGUAGE in the maker's and the player's web view, the browser's on the web): English
 * where it asks for English, Chinese (the source) for everything else.
 */
export function languageFor(tag: string | null | undefined): Language {
  return /^en(?:$|[-_])/i.test((tag ?? "").trim()) ? "en" : "zh";
}

function systemTag(): string | undefined {
  return typeof navigator === "object" && navigator ? navigator.language : undefined;
}

let current: Language = languageFor(systemTag());
let english: Catalogue = builtIn;

/** Chooses the language (tests; a host that knows better). */
export function setLanguage(language: Language, catalogue: Catalogue = builtIn): void {
  current = language;
  english = catalogue;
}

export function language(): Language {
  return current;
}

/** The tag for a document's `lang` attribute. */
export function htmlLang(): string {
  return current === "en" ? "en" : "zh-CN";
}

function fill(text: string, vars?: Record<string, string | number>): string {
  if (!vars) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in vars ? String(vars[name]) : whole));
}

/** `msgid` (Chinese) in the current language, placeholders filled in. */
export function t(msgid: string, vars?: Record<string, string | number>): string {
  if (current === "en") {
    const found = english[msgid];
    const text = Array.isArray(found) ? found[0] : found;
    if (text) return fill(text, vars);
  }
  return fill(msgid, vars);
}

/** A text counted by `n` ({n} is filled in): Chinese has one form, English two. */
export function nt(msgid: string, plural: string, n: number, vars?: Record<string, string | number>): string {
  const all = { n, ...vars };
  if (current === "en") {
    const found = english[msgid];
    const forms = Array.isArray(found) ? found : found ? [found] : [];
    const text = forms[n === 1 ? 0 : 1] ?? forms[0];
    if (text) return fill(text, all);
  }
  return fill(n === 1 ? msgid : plural, all);
}

/** Marks `msgid` for the catalogue and gives it as written: data keeps it, t() shows it. */
export function N_(msgid: string): string {
  return msgid;
}
