import type { Action } from "../action";
import { getPage, updatePage } from "../model";
import type { ElementRecord, PageRef } from "../model";
import { t } from "../../shared/i18n";

/** Puts new elements on top of a page (the current one unless named); selects them when shown. */
export const addElements: Action<{ elements: ElementRecord[]; page?: PageRef; label: string; select?: boolean; mergeKey?: string }> = {
  name: "addElements",
  get label() {
    return t("添加");
  },
  perform: ({ store }, { elements, page, label, select = true, mergeKey }) => {
    const ref = page ?? store.view.page;
    if (!getPage(store.doc, ref) || elements.length === 0) return;
    const doc = updatePage(store.doc, ref, (p) => ({ ...p, elements: [...p.elements, ...elements] }));
    const shown = ref === store.view.page && select;
    store.commit(label, doc, shown ? { selection: elements.map((e) => e.key), editingText: null } : {}, mergeKey);
  },
};
