import type { Action } from "../action";
import { emptyPage } from "../model";
import { t } from "../../shared/i18n";

/** Adds an empty page after the last one and shows it, as the maker's page list does. */
export const addPage: Action = {
  name: "addPage",
  get label() {
    return t("加一页");
  },
  perform: ({ store }) => {
    const doc = { ...store.doc, pages: [...store.doc.pages, emptyPage()] };
    store.commit(t("加一页"), doc, { page: doc.pages.length - 1, selection: [], editingText: null });
  },
};
