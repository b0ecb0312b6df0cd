import type { Action } from "../action";
import { removePageAt } from "../pageOrder";
import { t } from "../../shared/i18n";

/**
 * Removes a numbered page. Afterwards the page at the same place is shown, or the back cover when
 * the last page went, which is where the maker's page list puts its selection.
 */
export const removePage: Action<number> = {
  name: "removePage",
  get label() {
    return t("删除页");
  },
  perform: ({ store }, index) => {
    if (index < 0 || index >= store.doc.pages.length) return;
    const doc = removePageAt(store.doc, index);
    const page = index < doc.pages.length ? index : "backCover";
    store.commit(t("删除页"), doc, { page, selection: [], editingText: null });
  },
};
