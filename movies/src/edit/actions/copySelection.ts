import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Keeps the selected elements for a later paste (also to another page). */
export const copySelection: Action = {
  name: "copy",
  get label() {
    return t("复制");
  },
  keys: keys(...EditorKeys.copy),
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }) => {
    store.clipboard = store.selectedElements();
  },
};
