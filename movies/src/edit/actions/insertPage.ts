import type { Action } from "../action";
import { emptyPage } from "../model";
import { insertPageAt } from "../pageOrder";
import { t } from "../../shared/i18n";

/**
 * Puts an empty page after the page shown (the first page when the cover is shown, the last when
 * the back cover is) and shows it.
 */
export const insertPage: Action = {
  name: "insertPage",
  get label() {
    return t("插入页");
  },
  perform: ({ store }) => {
    const shown = store.view.page;
    const at = shown === "coverPage" ? 0 : shown === "backCover" ? store.doc.pages.length : shown + 1;
    const doc = insertPageAt(store.doc, at, emptyPage());
    store.endMerge();
    store.commit(t("插入页"), doc, { page: at, selection: [], editingText: null });
  },
};
