import { EditorKeys } from "@generated/protocol";
import { keys } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Nothing selected any more (Escape); with nothing selected Escape is the browser's. */
export const clearSelection: Action = {
  name: "clearSelection",
  get label() {
    return t("取消选择");
  },
  keys: { ...keys(...EditorKeys.clearSelection), passOn: true },
  enabled: (s) => s.view.selection.length > 0,
  perform: ({ store }) => store.setView({ selection: [] }),
};
