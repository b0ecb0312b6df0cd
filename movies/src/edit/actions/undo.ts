import { ctrl } from "../action";
import type { Action } from "../action";
import { t } from "../../shared/i18n";

/** Takes back the last step (Ctrl+Z, the toolbar, or the maker's "onWithdraw"). */
export const undo: Action = {
  name: "undo",
  get label() {
    return t("撤销");
  },
  keyTest: (e) => ctrl(e) && !e.shiftKey && e.key.toLowerCase() === "z",
  enabled: (s) => s.history.canUndo,
  perform: ({ store }) => {
    store.undo();
  },
};
