// The magazine's own settings: its title, its reading direction, its table of contents, and each
// page's title. The players read them from the description's root, its "catalogue" and each page.

import { DescriptionElement } from "@generated/protocol";
import type { Action } from "../action";
import { updatePage } from "../model";
import type { Doc, PageRef } from "../model";
import { element } from "../../shared/xml";
import type { CatalogueEntry } from "../../shared/description";
import { t } from "../../shared/i18n";
import { BACK_NAME, COVER_NAME, pageNumberName } from "../../shared/pageNames";

export const setMagazineTitle: Action<string> = {
  name: "setMagazineTitle",
  get label() {
    return t("杂志标题");
  },
  perform: ({ store }, title) => {
    if (title === store.doc.title) return;
    store.commit(t("杂志标题"), { ...store.doc, title });
  },
};

export const setDirection: Action<"ltr" | "rtl"> = {
  name: "setDirection",
  get label() {
    return t("翻页方向");
  },
  perform: ({ store }, direction) => {
    if (direction === store.doc.direction) return;
    store.commit(t("翻页方向"), { ...store.doc, direction });
  },
};

export const setPageTitle: Action<{ title: string; page?: PageRef }> = {
  name: "setPageTitle",
  get label() {
    return t("页面标题");
  },
  perform: ({ store }, { title, page }) => {
    const doc = updatePage(store.doc, page ?? store.view.page, (p) => (p.title === title ? p : { ...p, title }));
    store.commit(t("页面标题"), doc);
  },
};

/** A change of the table of contents: an entry added, changed, removed or moved. */
export type CatalogueChange =
  | { kind: "add"; title: string; page: string }
  | { kind: "change"; index: number; title?: string; page?: string }
  | { kind: "remove"; index: number }
  | { kind: "move"; index: number; by: -1 | 1 };

export function changeCatalogue(d: Doc, c: CatalogueChange): Doc {
  const list = d.catalogue.slice();
  switch (c.kind) {
    case "add":
      list.push({ title: c.title, page: c.page, raw: element(DescriptionElement.item) });
      break;
    case "change": {
      const old = list[c.index];
      if (!old) return d;
      const next: CatalogueEntry = { ...old, title: c.title ?? old.title, page: c.page ?? old.page };
      if (next.title === old.title && next.page === old.page) return d;
      list[c.index] = next;
      break;
    }
    case "remove":
      if (!list[c.index]) return d;
      list.splice(c.index, 1);
      break;
    case "move": {
      const to = c.index + c.by;
      if (!list[c.index] || !list[to]) return d;
      [list[c.index], list[to]] = [list[to]!, list[c.index]!];
      break;
    }
  }
  return { ...d, catalogue: list };
}

/**
 * The entry that adds page `ref` to the contents: its title, or its name. The name is written into
 * the description, so it is the same in every language the maker speaks.
 */
export function catalogueEntryFor(d: Doc, ref: PageRef): { title: string; page: string } {
  const page = ref === DescriptionElement.coverPage ? d.cover : ref === DescriptionElement.backCover ? d.backCover : d.pages[ref];
  const name = ref === DescriptionElement.coverPage ? COVER_NAME : ref === DescriptionElement.backCover ? BACK_NAME : pageNumberName(ref + 1);
  return { title: page?.title || name, page: typeof ref === "number" ? String(ref) : ref };
}

const CATALOGUE_LABELS = (): Record<CatalogueChange["kind"], string> => ({
  add: t("添加目录项"),
  change: t("修改目录项"),
  remove: t("删除目录项"),
  move: t("移动目录项"),
});

export const editCatalogue: Action<CatalogueChange> = {
  name: "editCatalogue",
  get label() {
    return t("目录");
  },
  perform: ({ store }, change) => {
    store.commit(CATALOGUE_LABELS()[change.kind], changeCatalogue(store.doc, change));
  },
};
