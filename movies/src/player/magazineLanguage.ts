// The language the magazine is written in, for the `lang` of its pages (screen readers pick their
// voice by it). The controls around the pages keep the reader's language.
import type { LazyMagazine } from "../shared/description";
import { readString } from "../shared/fields";

const LANGUAGE_TAG = /^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*$/;

/**
 * The description's own `lang` where the author set one; else, on the web, what the exported
 * page says (the export's guess from the words, "" when it could not tell); else unknown here
 * (undefined: the pages say nothing and read in the document's language).
 */
export function magazineLanguage(magazine: Pick<LazyMagazine, "raw">, pageSays: string | null): string | undefined {
  const own = readString(magazine.raw, "lang").trim();
  if (LANGUAGE_TAG.test(own)) return own;
  return pageSays ?? undefined;
}
