import type { Action } from "../action";
import { getPage } from "../model";
import type { PageRef } from "../model";
import { t } from "../../shared/i18n";

/** Shows another page; nothing is selected on it yet. */
export const gotoPage: Action<PageRef> = {
  name: "gotoPage",
  get label() {
    return t("翻页");
  },
  perform: ({ store }, ref) => {
    if (!getPage(store.doc, ref)) return;
    store.endMerge();
    store.setView({ page: ref, selection: [], editingText: null });
  },
};
