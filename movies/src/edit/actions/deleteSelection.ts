import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { updatePage } from "../model";
import { t } from "../../shared/i18n";

/** Removes the selected elements from the page. */
export const deleteSelection: Action = {
  name: "deleteSelection",
  get label() {
    return t("删除");
  },
  keys: keys(...EditorKeys.deleteSelection),
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }) => {
    const gone = new Set(store.view.selection);
    const doc = updatePage(store.doc, store.view.page, (p) => ({ ...p, elements: p.elements.filter((e) => !gone.has(e.key)) }));
    store.commit(t("删除"), doc, { selection: [] });
  },
};
