// The texts the movie hands to the maker: the whole description, or one page's.

import { serializeMagazine } from '../shared/description';
import { toMagazine } from './model';
import type { Doc, PageRef } from './model';

export function describeMagazine(d: Doc): string {
  return serializeMagazine(toMagazine(d));
}

/**
 * The description of one page, for the page preview: the magazine's root with its attributes and
 * other children, holding only that page in its own group (the cover as "coverPage", the back
 * cover as "backCover", a numbered page as the one "page" of "pages").
 */
export function describePage(d: Doc, ref: PageRef): string {
  const m = toMagazine(d);
  const only = {
    ...m,
    cover: ref === 'coverPage' ? m.cover : null,
    backCover: ref === 'backCover' ? m.backCover : null,
    pages: typeof ref === 'number' && m.pages[ref] ? [m.pages[ref]!] : [],
    catalogue: [],
  };
  return serializeMagazine(only);
}
